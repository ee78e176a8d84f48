#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Copies a coloured script in the real program and pastes it into LibreOffice Writer, on a
private X desktop, as a person checks that a word processor takes the copy's RTF: prints
what Writer then holds as plain text and how many colour changes its own RTF has, and
leaves a screenshot of Writer beside the script.

    python3 bench/paste_into_writer.py build/src/tintpad [LINES] [SCREENSHOT.png]
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import frame  # noqa: E402
import palette  # noqa: E402
import xsession  # noqa: E402

LINE = "x = {a[i] + b};\t// gr\u00f6\u00dfe \u20ac %d $y: (!z)\r\n"


def window(session, name):
    found = session.x("xdotool", "search", "--name", name, check=False).split()
    return found[0] if found else None


def main():
    binary = sys.argv[1]
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    shot = sys.argv[3] if len(sys.argv) > 3 else "writer-paste.png"
    with xsession.Session(binary, palette.colors_stg()) as session:
        path = session.path("work", "script.cs")
        with open(path, "w", newline="") as f:
            f.write("".join(LINE % i for i in range(lines)))
        session.app = session._spawn([session.binary, path], env=session.env,
                                     cwd=session.path("work"), name="tintpad")
        session.activate(session.wait_window(frame.FRAME_TITLE))
        time.sleep(2)
        session.key("ctrl+a", "ctrl+c")
        xsession.wait_until(lambda: session.clipboard().startswith("{\\rtf"), timeout=120,
                            what="the copy")
        session._spawn(["soffice", "--writer", "--norestore", "--nologo"], env=session.env,
                       cwd=session.path("work"), name="writer")
        writer = xsession.wait_until(lambda: window(session, "LibreOffice Writer"), timeout=120,
                                     what="Writer")
        time.sleep(4)
        session.activate(writer)
        session.key("ctrl+v")
        time.sleep(4)
        subprocess.run(["import", "-window", writer, shot], env=session.env, check=True)
        session.key("ctrl+a", "ctrl+c")
        time.sleep(3)
        text = session.x("xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING",
                         check=False)
        rtf = session.x("xclip", "-o", "-selection", "clipboard", "-t", "text/rtf", check=False)
        expected = "".join((LINE % i).replace("\r\n", "\n") for i in range(lines))
        print(f"Writer's text is the script's: {text.strip() == expected.strip()}; "
              f"colour changes in Writer's RTF: {rtf.count(chr(92) + 'cf')}; screenshot {shot}")


if __name__ == "__main__":
    main()
