# SPDX-License-Identifier: GPL-3.0-or-later
"""kill -9 while Save writes a 100 MB script with a second hard link into the file itself,
at several moments: afterwards the file holds the old bytes or the new ones, or the next
start offers to put the old version back and doing so gives the old bytes exactly. The
same for a file whose name holds a line feed, killed while its new bytes are written."""
import glob
import os
import signal
import time
import unittest

import frame
import palette
import xsession

BINARY = xsession.binary_under_test()
LINE = b"value = value + 1;\r\n"
OLD = LINE * (100 * 1000 * 1000 // len(LINE))
NEW = b"Q" + OLD


def journals(session):
    return glob.glob(session.path("home", ".local", "state", "tintpad", "saves", "*.journal"))


def recovery_files(session):
    return glob.glob(session.path("home", ".local", "state", "tintpad", "recovery", "*.recovery"))


class InPlaceCrashTest(unittest.TestCase):
    def test_kill_during_an_in_place_save(self):
        outcomes = []
        # Moments before, during and after the write on this machine (about 1.2 to 1.6 s after the
        # keys); wherever they fall, the invariant holds.
        for moment in (0.3, 1.2, 1.3, 1.4, 1.5, 1.6, 3.0):
            with xsession.Session(BINARY, palette.colors_stg()) as session:
                big = session.path("work", "big.cs")
                with open(big, "wb") as f:
                    f.write(OLD)
                os.link(big, session.path("work", "other-name.cs"))
                wid = frame.start(session, big)
                session.key("ctrl+Home")
                session.type("Q")
                frame.menu(session, "f", "s")
                time.sleep(moment)
                session.app.send_signal(signal.SIGKILL)
                session.wait_exit()
                with open(big, "rb") as f:
                    after = f.read()
                unfinished = [j for j in journals(session) if b"\nwriting\n" in open(j, "rb").read()]
                if not unfinished and journals(session):
                    # Killed before the file was touched or after it was whole: the next
                    # start clears the journal and the backup without a question.
                    wid = frame.start(session)
                    xsession.wait_until(lambda: not journals(session), what="the journal cleared")
                    self.assertIn(after, (OLD, NEW))
                    self.assertEqual(frame.exit_program(session), 0)
                    outcomes.append((moment, "cleared, " + ("old" if after == OLD else "new")))
                elif unfinished:
                    session.start()
                    frame.answer(session, "Return")  # put the old version back, the default
                    xsession.wait_until(lambda: open(big, "rb").read() == OLD, 60,
                                        what="the old version back in big.cs")
                    self.assertEqual(journals(session), [])
                    outcomes.append((moment, "offered, old bytes back"))
                else:
                    self.assertIn(after, (OLD, NEW), f"killed after {moment} s: neither old nor new, no offer")
                    outcomes.append((moment, "old" if after == OLD else "new"))
                # The other name is the same file.
                with open(session.path("work", "other-name.cs"), "rb") as f:
                    self.assertEqual(f.read(), open(big, "rb").read())
                self.assertEqual(sorted(os.listdir(session.path("work"))), ["big.cs", "other-name.cs"])
        print("outcomes:", outcomes)

    def test_kill_while_writing_a_file_named_with_a_line_feed(self):
        for attempt in range(3):
            with xsession.Session(BINARY, palette.colors_stg()) as session:
                big = session.path("work", "big\nname.cs")
                other = session.path("work", "other-name.cs")
                with open(big, "wb") as f:
                    f.write(OLD)
                os.link(big, other)
                frame.start(session, big)
                # Typed once the file is in, which its recovery file shows: it carries the path.
                caption = big.encode("utf-16-be")
                typed = lambda: any(caption in open(r, "rb").read() for r in recovery_files(session))
                for _ in range(10):
                    session.key("ctrl+Home")
                    session.type("Q")
                    try:
                        xsession.wait_until(typed, 4, what="the recovery file of the file named with a line feed")
                        break
                    except AssertionError:
                        pass
                self.assertTrue(typed(), "the typing never reached the file named with a line feed")
                frame.menu(session, "f", "s")

                def writing():
                    found = []
                    for j in journals(session):
                        try:
                            with open(j, "rb") as f:
                                if b"\nwriting\n" in f.read():
                                    found.append(j)
                        except FileNotFoundError:
                            pass  # the save finished and took it away
                    return found
                # Killed as soon as the journal says the file itself is being written.
                xsession.wait_until(lambda: writing() or session.app.poll() is not None, 60, interval=0.005,
                                    what="the save to write into the file")
                session.app.send_signal(signal.SIGKILL)
                session.wait_exit()
                if not writing():
                    continue  # finished between the look and the kill: once more
                session.start()
                frame.answer(session, "Return")  # put the old version back, the default
                xsession.wait_until(lambda: open(big, "rb").read() == OLD, 60,
                                    what="the old version back in the file named with a line feed")
                self.assertEqual(open(other, "rb").read(), OLD)
                self.assertEqual(journals(session), [])
                # No backup is left beside the file, nor in the cache.
                self.assertEqual(sorted(os.listdir(session.path("work"))), ["big\nname.cs", "other-name.cs"])
                self.assertEqual(glob.glob(session.path("cache", "tintpad", "backups", "*")), [])
                return
        self.fail("the save was never caught while it wrote into the file")


if __name__ == "__main__":
    unittest.main()
