#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How long the process outlives its frame after File > Exit: the real program on a
private X desktop (the end-to-end harness), after each of a few things a user does first.
Prints the median and the longest of each, in milliseconds.

    python3 bench/exit_time.py build/src/tintpad [runs]

It needs the test packages (Xvfb, openbox, xdotool, xclip, ImageMagick)."""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import frame  # noqa: E402
import palette  # noqa: E402
import xsession  # noqa: E402


def nothing(session):
    pass


def typed(session):
    session.key("ctrl+n")
    session.type("abc;(d)")


def copied(session):
    typed(session)
    session.key("ctrl+a", "ctrl+c")
    xsession.wait_until(lambda: session.clipboard().startswith("{\\rtf"), what="the copy")


def printer_dialog(session):
    typed(session)
    frame.menu(session, "f", "p")
    dialog = session.wait_window("^Print$")
    session.activate(dialog)
    session.key("Escape")
    session.wait_no_window("^Print$")


def about_box(session):
    frame.menu(session, "h", "a")
    about = session.wait_window("^About Tintpad$")
    session.activate(about)
    session.key("Escape")
    session.wait_no_window("^About Tintpad$")


def one_exit(session, before):
    wid = frame.start(session)
    before(session)
    session.activate(wid)
    session.key("alt+f")
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "x"], env=session.env, check=True)
    # Typed text is not thrown away without a question: Discard (the button after Save).
    time.sleep(0.3)
    for wid in session.find_windows(frame.FRAME_TITLE, session.app.pid):
        if "_NET_WM_WINDOW_TYPE_DIALOG" in session.window_type(wid):
            session.activate(wid)
            session.key("Tab", "space")
    gone = None
    while session.app.poll() is None:
        if gone is None and not session.find_windows(frame.FRAME_TITLE, session.app.pid):
            gone = time.monotonic()
        time.sleep(0.002)
    ended = time.monotonic()
    return (ended - (gone or ended)) * 1000


def main():
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    print(f"{'after':16} {'median ms':>10} {'longest ms':>11}")
    with xsession.Session(binary, palette.colors_stg()) as session:
        for before in (nothing, typed, copied, printer_dialog, about_box):
            times = [one_exit(session, before) for _ in range(runs)]
            print(f"{before.__name__:16} {statistics.median(times):10.0f} {max(times):11.0f}")


if __name__ == "__main__":
    main()
