# SPDX-License-Identifier: GPL-3.0-or-later
"""File > Open and File > Save As through the real file dialog: an opened script is
coloured and known by its path, and saving writes plain text with CR LF line breaks."""
import os
import unittest

import frame
import glyphs
import palette
import xsession

BINARY = xsession.binary_under_test()
SCRIPT = (glyphs.EVERY_CLASS + "\r\n").encode()


def wait_file(path, content):
    held = []

    def written():
        if os.path.exists(path):
            with open(path, "rb") as f:
                held[:] = [f.read()]
            return held[0] == content
        return False
    try:
        xsession.wait_until(written, what=f"{path} to hold {content!r}")
    except AssertionError as error:
        raise AssertionError(f"{error}; it holds {held[0] if held else 'nothing'!r}") from None

def choose_file(session, title, path):
    """Types the full path into the file dialog's name field and accepts it."""
    dialog = session.wait_window(f"^{title}$")
    session.activate(dialog)
    session.type(path)
    session.key("Return")
    session.wait_no_window(f"^{title}$")


class FileCommandsTest(unittest.TestCase):
    def test_open_colours_the_script_and_saves_go_to_its_path(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            script = session.path("work", "sample.cs")
            with open(script, "wb") as f:
                f.write(SCRIPT)
            wid = frame.start(session)
            before = session.screenshot(wid)
            frame.menu(session, "f", "o")
            choose_file(session, "Open", script)
            glyphs.wait_for_coloured_line(session, wid, before, glyphs.EVERY_CLASS)

            # The caption is the path: Save writes there without asking for a name.
            session.key("ctrl+End")
            session.type("Z")
            session.key("Return")
            session.type("W")
            edited = SCRIPT + b"Z\r\nW"
            frame.menu(session, "f", "s")
            wait_file(script, edited)
            self.assertEqual(session.find_windows("^Save$", session.app.pid), [])

            # Save As writes the plain text to the new name, which later Saves then use.
            copy = session.path("work", "copy.cs")
            frame.menu(session, "f", "a")
            choose_file(session, "Save As", copy)
            wait_file(copy, edited)
            session.type("V")
            frame.menu(session, "f", "s")
            wait_file(copy, edited + b"V")
            with open(script, "rb") as f:
                self.assertEqual(f.read(), edited)


if __name__ == "__main__":
    unittest.main()
