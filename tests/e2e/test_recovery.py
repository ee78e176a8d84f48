# SPDX-License-Identifier: GPL-3.0-or-later
"""Unsaved work survives a crash: typed into an opened script and into a new document,
kept in recovery files a moment after typing pauses; after kill -9 the next start offers
them back, and Recover gives both back with their bytes (after Save) and colours. A normal
exit leaves no recovery files; SIGTERM keeps them."""
import glob
import signal
import time
import unittest

import frame
import glyphs
import palette
import xsession

BINARY = xsession.binary_under_test()


def recovery_files(session):
    return sorted(glob.glob(session.path("home", ".local", "state", "tintpad", "recovery", "*.recovery")))


def wait_recovery(session, count):
    return xsession.wait_until(lambda: len(recovery_files(session)) == count or None,
                               what=f"{count} recovery files")


def class_colours(image):
    """How many pixels of the screen show each class colour exactly (the caret and the clock
    are in none of them)."""
    colours = set(palette.COLOUR.values())
    return {c: n for c, n in image.counts().items() if c in colours}


def start_to_offer(session):
    """Starts the program, which offers recovery at once: the frame's id and the question's."""
    session.start()
    box = frame.question(session)

    def frame_window():
        for wid in session.find_windows(frame.FRAME_TITLE, session.app.pid):
            if "_NET_WM_WINDOW_TYPE_DIALOG" not in session.window_type(wid):
                return wid
        return None
    return xsession.wait_until(frame_window, what="the frame"), box


class RecoveryTest(unittest.TestCase):
    def test_kill_then_recover(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid, script = glyphs.start_on_every_class(session)
            session.key("ctrl+End")
            session.type("Z;")
            frame.menu(session, "f", "n")
            session.type("new(1);")
            wait_recovery(session, 2)
            # The files are there from the first key; the last keys reach their journals
            # within the two seconds the program promises.
            time.sleep(2.5)
            coloured = session.screenshot(wid)
            session.app.send_signal(signal.SIGKILL)
            session.wait_exit()

            wid, box = start_to_offer(session)
            session.activate(box)
            session.key("alt+r")  # Recover
            frame.no_question(session)
            session.activate(wid)
            # The same colours as before the kill, the windows where they were.
            xsession.wait_until(lambda: class_colours(session.screenshot(wid)) == class_colours(coloured), 10,
                                what="the recovered documents to look as before")
            self.assertGreater(len(class_colours(coloured)), 3)
            # Save writes the opened script to its path; the new document asks for a name.
            frame.menu(session, "f", "s")
            copy = session.path("work", "new.cs")
            dialog = session.wait_window("^Save$")
            session.activate(dialog)
            session.type(copy)
            session.key("Return")
            session.wait_no_window("^Save$")
            frame.wait_file(copy, b"new(1);")
            session.activate(wid)
            session.key("ctrl+F6")
            frame.menu(session, "f", "s")
            frame.wait_file(script, glyphs.EVERY_CLASS_SCRIPT + b"Z;")
            self.assertEqual(frame.exit_program(session), 0)
            self.assertEqual(recovery_files(session), [])

    def test_sigterm_keeps_the_work_and_a_normal_exit_none(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            frame.menu(session, "f", "n")
            session.type("abc")
            session.app.send_signal(signal.SIGTERM)
            session.wait_exit()
            self.assertEqual(len(recovery_files(session)), 1)

            wid, box = start_to_offer(session)
            session.activate(box)
            session.key("alt+l")  # Later keeps them
            frame.no_question(session)
            session.activate(wid)
            self.assertEqual(frame.exit_program(session), 0)
            self.assertEqual(len(recovery_files(session)), 1)
            wid, box = start_to_offer(session)
            session.activate(box)
            session.key("alt+d")  # Discard
            frame.no_question(session)
            session.activate(wid)
            self.assertEqual(recovery_files(session), [])
            self.assertEqual(frame.exit_program(session), 0)


if __name__ == "__main__":
    unittest.main()
