#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How long File > Exit takes, as a user sees it: from the key that ends the program
(the menu's x, or Discard when there is typed text) until the process is gone, as ps
would show it; and, beside it, until the frame's window is gone. The real program on a
private X desktop (the end-to-end harness), after each of a few things a user does
first. Prints the median and the longest of each, in milliseconds (the key's time
includes starting xdotool, a few milliseconds).

    python3 bench/exit_time.py build/src/tintpad [runs]

It needs the test packages (Xvfb, openbox, xdotool, xclip, ImageMagick)."""
import os
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import frame  # noqa: E402
import palette  # noqa: E402
import xsession  # noqa: E402


# Each returns whether there is typed text, which File > Exit asks about.
def nothing(session):
    return False


def typed(session):
    session.key("ctrl+n")
    session.type("abc;(d)")
    return True


def copy_all(session):
    session.key("ctrl+a", "ctrl+c")
    xsession.wait_until(lambda: session.clipboard().startswith("{\\rtf"), what="the copy")


def copied(session):
    typed(session)
    copy_all(session)
    return True


def printer_dialog(session):
    typed(session)
    frame.menu(session, "f", "p")
    frame.cancel_dialog(session, "Print")
    return True


def saved(session):
    typed(session)
    path = session.path("work", f"saved-{time.monotonic_ns()}.cs")
    frame.menu(session, "f", "a")
    frame.choose_file(session, "Save As", path)
    xsession.wait_until(lambda: os.path.exists(path), what="the saved file")
    return False


def selected(session):
    """Saved, then all of it selected: nothing modified, the primary selection ours."""
    saved(session)
    session.key("ctrl+a")
    xsession.wait_until(lambda: session.x("xclip", "-o", "-selection", "primary", check=False),
                        what="the primary selection")
    return False


def saved_and_copied(session):
    saved(session)
    copy_all(session)
    return False


def about_box(session):
    frame.menu(session, "h", "a")
    frame.cancel_dialog(session, "About Tintpad")
    return False


def one_exit(session, before):
    """(key to process gone, key to window gone) in milliseconds."""
    wid = frame.start(session)
    asks = before(session)
    session.activate(wid)
    session.key("alt+f")
    time.sleep(0.3)
    # Typed text is not thrown away without a question: then Discard is the last key.
    box = None
    if asks:
        session.x("xdotool", "key", "x")
        box = frame.question(session)
        session.activate(box)
    window_gone = []

    def watch_window():
        # xdotool takes milliseconds a call: a thread of its own, so that the process's end
        # is seen at once.
        while session.find_windows(frame.FRAME_TITLE, session.app.pid):
            pass
        window_gone.append(time.monotonic())

    pressed = time.monotonic()
    subprocess.run(["xdotool", "key", "alt+d" if box else "x"], env=session.env, check=True)
    watcher = threading.Thread(target=watch_window)
    watcher.start()
    while session.app.poll() is None:
        time.sleep(0.0005)
    ended = time.monotonic()
    watcher.join()
    return (ended - pressed) * 1000, (min(window_gone[0], ended) - pressed) * 1000


MANAGER_MS = 1000


def main():
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    print(f"{'after':28} {'process gone, median ms':>12} {'longest':>8} "
          f"{'window gone, median ms':>23} {'longest':>8}")
    cases = [(before, None) for before in
             (nothing, typed, copied, printer_dialog, about_box, saved, selected)]
    # A desktop's clipboard manager, which Qt hands what the program owns at exit.
    manager = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(binary))), "bench",
                           "tintpad_clipboard_manager")
    if os.access(manager, os.X_OK):
        cases += [(selected, MANAGER_MS), (saved_and_copied, MANAGER_MS)]
    else:
        print(f"({manager} is not built: no rows with a clipboard manager)")
    for before, manager_ms in cases:
        with xsession.Session(binary, palette.colors_stg()) as session:
            name = before.__name__
            if manager_ms is not None:
                session._spawn([manager, str(manager_ms)], env=session.env,
                                          name="manager")
                xsession.wait_until(lambda: "ready" in open(session.logs[-1].name).read(),
                                    what="the clipboard manager")
                name += f", manager {manager_ms} ms"
            times = [one_exit(session, before) for _ in range(runs)]
            process = [t[0] for t in times]
            window = [t[1] for t in times]
            print(f"{name:28} {statistics.median(process):12.0f} {max(process):8.0f} "
                  f"{statistics.median(window):23.0f} {max(window):8.0f}")


if __name__ == "__main__":
    main()
