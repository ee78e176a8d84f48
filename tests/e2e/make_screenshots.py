# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the README's pictures of the real program on a private X server:
    python3 tests/e2e/make_screenshots.py build/src/tintpad docs
docs/screenshot.png (the frame with two coloured scripts), docs/about.png (the About box)
and docs/print-dialog.png (the printer dialog)."""
import os
import shutil
import subprocess
import sys
import time

import frame
import xsession

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPTS = {
    "greeting.cs": "/ greet whoever runs the script\r\n"
                   "set $name = ask(\"Your name?\");\r\n"
                   "if (len[$name] = 0) {\r\n"
                   "    $name = \"stranger\";\r\n"
                   "}\r\n"
                   "say(\"Hello, \" + $name + \"!\");\r\n",
    "countdown.cs": "/ count down from ten\r\n"
                    "set $n = 10;\r\n"
                    "loop {\r\n"
                    "    say($n);\r\n"
                    "    $n = $n - 1;\r\n"
                    "    if ($n % 2 = 0) { beep(); }\r\n"
                    "    stop: if ($n = 0)!\r\n"
                    "}\r\n",
}


def grab(session, wid, file_name):
    """Saves the window with its decorations, as it is on the screen."""
    left, top, width, height = session.geometry(wid)
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
                    "+repage", file_name], env=session.env, check=True)


def main(binary, out, folder="/tmp/tintpad-scripts"):
    # The captions show the scripts' paths: keep them short and the same on every run.
    os.makedirs(folder, exist_ok=True)
    try:
        take(binary, out, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def take(binary, out, folder):
    with open(os.path.join(ROOT, "data", "colors.stg"), newline="") as f:
        colours = f.read()
    with xsession.Session(binary, colours) as session:
        os.makedirs(os.path.dirname(session.settings_file))
        with open(session.settings_file, "w") as f:
            f.write("[Settings]\nMainLeft=1500\nMainTop=1500\nMainWidth=12600\nMainHeight=8400\n")
        wid = frame.start(session)
        for name, text in SCRIPTS.items():
            path = os.path.join(folder, name)
            with open(path, "w", newline="") as f:
                f.write(text)
            frame.open_script(session, path)
        session.activate(wid)
        frame.menu(session, "w", "v")  # Window > Tile Vertical
        time.sleep(1)  # let the tiled windows repaint; a picture, not a test
        grab(session, wid, os.path.join(out, "screenshot.png"))

        frame.menu(session, "h", "a")
        about = session.wait_window("^About Tintpad$")
        session.activate(about)
        grab(session, about, os.path.join(out, "about.png"))
        session.key("Escape")
        session.wait_no_window("^About Tintpad$")

        session.activate(wid)
        frame.menu(session, "f", "p")
        printer = session.wait_window("^Print$")
        session.activate(printer)
        grab(session, printer, os.path.join(out, "print-dialog.png"))
        session.key("Escape")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
