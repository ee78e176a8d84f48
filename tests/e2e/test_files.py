# SPDX-License-Identifier: GPL-3.0-or-later
"""File > Open and File > Save As through the real file dialog: an opened script is
coloured and known by its path, and saving writes plain text with CR LF line breaks."""
import unittest

import frame
import glyphs
import palette
import xsession

BINARY = xsession.binary_under_test()


class FileCommandsTest(unittest.TestCase):
    def test_open_colours_the_script_and_saves_go_to_its_path(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid, script = glyphs.start_on_every_class(session)

            # The caption is the path: Save writes there without asking for a name.
            session.key("ctrl+End")
            session.type("Z")
            session.key("Return")
            session.type("W")
            edited = glyphs.EVERY_CLASS_SCRIPT + b"Z\r\nW"
            frame.menu(session, "f", "s")
            frame.wait_file(script, edited)
            self.assertEqual(session.find_windows("^Save$", session.app.pid), [])

            # Save As writes the plain text to the new name, which later Saves then use.
            copy = session.path("work", "copy.cs")
            frame.menu(session, "f", "a")
            frame.choose_file(session, "Save As", copy)
            frame.wait_file(copy, edited)
            session.type("V")
            frame.menu(session, "f", "s")
            frame.wait_file(copy, edited + b"V")
            with open(script, "rb") as f:
                self.assertEqual(f.read(), edited)


if __name__ == "__main__":
    unittest.main()
