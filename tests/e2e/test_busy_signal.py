# SPDX-License-Identifier: GPL-3.0-or-later
"""A termination signal ends the program at once, even while its window is held inside
one long call (the layout of a huge line): what was typed and kept for recovery before
is still there, whole, for the next start."""
import os
import signal
import unittest

import frame
import palette
import recovery_file
import xsession
from test_recovery import recovery_files

BINARY = xsession.binary_under_test()
NOTE = "came while the window was busy"
# Laid out in one call of many seconds, long after the signal.
LONG_LINE = b"alpha = beta(1); " * ((12 << 20) // 17)


def main_thread_seconds(pid):
    """Processor time the program's main thread has used, in seconds."""
    with open(f"/proc/{pid}/task/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def typed_and_kept(session, typed):
    """Types into a new document until its recovery file holds the text (base, then a
    journal entry); returns the file."""
    frame.menu(session, "f", "n")
    half = len(typed) // 2
    session.type(typed[:half])
    [path] = xsession.wait_until(lambda: recovery_files(session), what="a recovery file")
    xsession.wait_until(lambda: recovery_file.read(path).text == typed[:half].encode(),
                        what="the base to hold the first keys")
    session.type(typed[half:])
    xsession.wait_until(lambda: recovery_file.read(path).text == typed.encode(),
                        what="the journal to hold the rest")
    return path


class BusySignalTest(unittest.TestCase):
    CASES = [
        # name, signal, whether the window is held when it comes
        ("SIGTERM while a huge line is laid out", signal.SIGTERM, True),
        ("SIGHUP while a huge line is laid out", signal.SIGHUP, True),
        ("SIGINT with the window answering", signal.SIGINT, False),
    ]

    def test_signal_ends_the_program_with_the_work_kept(self):
        for name, number, busy in self.CASES:
            with self.subTest(name), xsession.Session(BINARY, palette.colors_stg()) as session:
                frame.start(session)
                typed = "kept = 1;"
                path = typed_and_kept(session, typed)
                if busy:
                    long_script = session.path("work", "long.cs")
                    with open(long_script, "wb") as f:
                        f.write(LONG_LINE)
                    before = main_thread_seconds(session.app.pid)
                    session.x(session.binary, long_script)  # handed over to the frame
                    # Held: the main thread computes on and on (its layout takes far longer).
                    xsession.wait_until(
                        lambda: main_thread_seconds(session.app.pid) - before > 2.0, 60,
                        what="the window to be held by the layout")
                session.app.send_signal(number)
                self.assertEqual(session.wait_exit(60), 128 + number)
                self.assertEqual(NOTE in session.app_log(), busy, session.app_log())
                self.assertEqual(recovery_files(session), [path])
                self.assertEqual(recovery_file.read(path).text, typed.encode())


if __name__ == "__main__":
    unittest.main()
