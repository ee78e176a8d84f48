# SPDX-License-Identifier: GPL-3.0-or-later
"""The recovery journal as a crash leaves it: typing journalled edit by edit after a base,
a kill -9 at any moment, or a journal cut short anywhere, recovers the base and every
whole edit before the cut; scripts in five encodings come back, after Recover and Save,
with their old bytes and the typed text in their own encoding."""
import glob
import os
import signal
import time
import unittest

import frame
import palette
import recovery_file
import xsession
from test_recovery import recovery_files, start_to_offer

BINARY = xsession.binary_under_test()
# The journal syncs within half a second; the program promises at most the last 2 s.
KEPT_AFTER = 2.5


def state(session, *parts):
    return session.path("home", ".local", "state", "tintpad", "recovery", *parts)


def kill(session):
    session.app.send_signal(signal.SIGKILL)
    session.wait_exit()


def recover_and_save_all(session, count=1):
    """Starts again, answers Recover, and saves each recovered document to its path."""
    wid, box = start_to_offer(session)
    session.activate(box)
    session.key("Return")  # Recover
    frame.no_question(session)
    session.activate(wid)
    for _ in range(count):
        frame.menu(session, "f", "s")
        session.key("ctrl+F6")
    return wid


class RecoveryJournalTest(unittest.TestCase):
    def test_cut_anywhere_recovers_base_and_whole_edits(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            old = b"".join(b"line%d = %d;\r\n" % (i, i) for i in range(2000))
            _, script = frame.start_on_script(session, "cut.cs", old)
            time.sleep(0.5)  # the load settled before the keys
            session.key("ctrl+End")
            # Bursts a sync apart (no pause long enough for a new base): an edit each.
            bursts = ["a1;", "b2;", "c3;", "d4;"]
            for burst in bursts:
                session.type(burst)
                time.sleep(1.0)
            time.sleep(KEPT_AFTER - 1.0)
            [path] = recovery_files(session)
            whole = recovery_file.read(path)
            self.assertEqual(whole.text, old + "".join(bursts).encode())
            self.assertGreaterEqual(len(whole.entry_ends), 2, "the edits went to the journal")
            # A kill during an append leaves the file as it is: still whole.
            kill(session)
            with open(path, "rb") as f:
                data = f.read()
            os.remove(path)
            ends = whole.entry_ends
            # Cut at an entry's end, in the middle of one, and one byte into the first.
            cuts = [ends[-2], (ends[-2] + ends[-1]) // 2, whole.base_end + 1]
            for cut in cuts:
                name = os.path.basename(path)
                with open(state(session, name), "wb") as f:
                    f.write(data[:cut])
                expected = recovery_file.Recovered(data[:cut]).text
                self.assertTrue(old.startswith(expected[:len(old)]) or expected.startswith(old))
                recover_and_save_all(session)
                frame.wait_file(script, expected)
                self.assertEqual(glob.glob(state(session, "*.damaged")), [])
                self.assertEqual(frame.exit_program(session), 0)
                self.assertEqual(recovery_files(session), [])
                with open(script, "wb") as f:
                    f.write(old)
            # Each cut gave fewer edits: the middle of the last one loses that one only.
            self.assertEqual(recovery_file.Recovered(data[:cuts[1]]).text,
                             recovery_file.Recovered(data[:cuts[0]]).text)

    def test_kill_while_typing_keeps_a_prefix(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            frame.start(session)
            frame.menu(session, "f", "n")
            typed = "abcdefghij" * 3
            session.type(typed[:10])
            time.sleep(KEPT_AFTER)
            session.type(typed[10:])
            kill(session)  # at once: the journal may be part way through an append
            [path] = recovery_files(session)
            text = recovery_file.read(path).text
            self.assertTrue(typed.encode().startswith(text), text)
            self.assertGreaterEqual(len(text), 10)
            wid, box = start_to_offer(session)
            session.activate(box)
            session.key("Return")
            frame.no_question(session)
            self.assertEqual(glob.glob(state(session, "*.damaged")), [])

    def test_five_encodings_round_trip(self):
        old = "x = 1;\r\ny = 2;\r\n"
        typed = "Z;"
        files = {
            "utf8bom.cs": (b"\xef\xbb\xbf", "utf-8"),
            "cp1252.cs": (b"", "cp1252"),
            "utf16le_bom.cs": (b"\xff\xfe", "utf-16-le"),
            "utf16le.cs": (b"", "utf-16-le"),
            "utf16be.cs": (b"", "utf-16-be"),
        }
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            frame.start(session)
            for name, (mark, codec) in files.items():
                text = old + ("caf\u00e9 = 3;\r\n" if codec == "cp1252" else "")
                with open(session.path("work", name), "wb") as f:
                    f.write(mark + text.encode(codec))
                frame.open_script(session, session.path("work", name))
                time.sleep(0.5)  # the load settled before the keys
                session.key("ctrl+End")
                session.type(typed)
            time.sleep(KEPT_AFTER)
            self.assertEqual(len(recovery_files(session)), 5)
            kill(session)
            for name, (mark, codec) in files.items():  # saved nowhere yet
                with open(session.path("work", name), "rb") as f:
                    self.assertFalse(f.read().endswith(typed.encode(codec)))

            recover_and_save_all(session, len(files))
            self.assertEqual(glob.glob(state(session, "*.damaged")), [])
            for name, (mark, codec) in files.items():
                text = old + ("caf\u00e9 = 3;\r\n" if codec == "cp1252" else "") + typed
                frame.wait_file(session.path("work", name), mark + text.encode(codec))
            self.assertEqual(frame.exit_program(session), 0)
            self.assertEqual(recovery_files(session), [])


if __name__ == "__main__":
    unittest.main()
