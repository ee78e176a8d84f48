#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How long a SIGTERM takes to end the program while its window is held inside the layout
of one huge line: the real program on a private X desktop (the end-to-end harness), a new
document with a few keys typed and kept for recovery, then a script of MB megabytes on one
line handed over to it; once its main thread has computed for a second in that layout, a
SIGTERM, timed until the process is gone. Prints each run in milliseconds and whether the
typed text was in the recovery file after it.

    python3 bench/signal_time.py build/src/tintpad [MB] [runs]

It needs the test packages (Xvfb, openbox, xdotool)."""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
os.environ.setdefault("TINTPAD_BINARY", os.path.abspath(sys.argv[1]))  # the e2e helpers ask
import frame  # noqa: E402
import palette  # noqa: E402
import recovery_file  # noqa: E402
import xsession  # noqa: E402
from test_busy_signal import main_thread_seconds, typed_and_kept  # noqa: E402


def one_run(binary, mb):
    with xsession.Session(binary, palette.colors_stg()) as session:
        frame.start(session)
        typed = "kept = 1;"
        path = typed_and_kept(session, typed)
        long_script = session.path("work", "long.cs")
        with open(long_script, "wb") as f:
            f.write(b"alpha = beta(1); " * ((mb << 20) // 17))
        before = main_thread_seconds(session.app.pid)
        session.x(session.binary, long_script)
        xsession.wait_until(lambda: main_thread_seconds(session.app.pid) - before > 1.0, 120,
                            what="the layout to hold the window")
        start = time.monotonic()
        session.app.send_signal(signal.SIGTERM)
        session.wait_exit(600)
        took = time.monotonic() - start
        kept = os.path.exists(path) and recovery_file.read(path).text == typed.encode()
        return took, kept, session.app.returncode


def main():
    binary = sys.argv[1]
    mb = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    for _ in range(runs):
        took, kept, status = one_run(binary, mb)
        print(f"{mb} MB line: SIGTERM to gone {took * 1000:.0f} ms, exit {status}, "
              f"typed text {'kept' if kept else 'LOST'}", flush=True)


if __name__ == "__main__":
    main()
