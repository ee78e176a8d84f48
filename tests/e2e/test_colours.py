# SPDX-License-Identifier: GPL-3.0-or-later
"""Typing into a new document: every character is drawn in the colour of its class on
the table's background."""
import unittest

import frame
import glyphs
import palette
import xsession

BINARY = xsession.binary_under_test()


class TypedColoursTest(unittest.TestCase):
    def test_each_typed_class_in_its_colour(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            session.key("ctrl+n")
            before = glyphs.wait_for_background(session, wid)
            session.type(glyphs.EVERY_CLASS)
            glyphs.wait_for_coloured_line(session, wid, before, glyphs.EVERY_CLASS)


if __name__ == "__main__":
    unittest.main()
