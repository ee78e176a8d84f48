# SPDX-License-Identifier: GPL-3.0-or-later
"""What is being composed through a real input method (ibus) is drawn in the colour the
text typed there would take, not in the editor's plain black on the dark background: in
an empty document and over a selection."""
import unittest

import frame
import glyphs
import inputmethod
import palette
import pixels
import xsession

BINARY = xsession.binary_under_test()
BLACK = (0, 0, 0)


def composed_pixels(session, wid, before, empty):
    """The new pixels since before drawn mostly in the typed colour, and those drawn mostly
    in black, where the empty document showed its background (the window's title gains its
    modified mark meanwhile)."""
    after = session.screenshot(wid)
    typed = palette.colour_of("x")
    found = pixels.new_pixels(before, after, {typed, BLACK}, palette.BACKGROUND)
    return tuple({(x, y) for x, y in found[colour] if empty.pixel(x, y) == palette.BACKGROUND}
                 for colour in (typed, BLACK))


class CompositionTest(unittest.TestCase):
    def setUp(self):
        missing = inputmethod.available()
        if missing:
            self.fail(missing + ": see scripts/test-packages.txt")

    def assert_composition_in_typed_colour(self, session, wid, before, empty):
        session.key("dead_acute")  # ibus shows the accent as the text being composed
        seen = []

        def drawn():
            seen[:] = composed_pixels(session, wid, before, empty)
            return len(seen[0]) >= glyphs.MIN_GLYPH_PIXELS
        try:
            xsession.wait_until(drawn, timeout=15, what="the composition")
        except AssertionError:
            raise AssertionError(f"no composition in {pixels.hex_colour(palette.colour_of('x'))}: "
                                 f"{len(seen[0]) if seen else 0} pixels, "
                                 f"{len(seen[1]) if seen else 0} black") from None
        self.assertEqual(len(seen[1]), 0, "pixels of the composition in black")

    def test_composition_in_an_empty_document_and_over_a_selection(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            inputmethod.start(session)
            wid = frame.start(session)
            session.key("ctrl+n")
            before = glyphs.wait_for_background(session, wid)
            self.assert_composition_in_typed_colour(session, wid, before, before)
            session.key("e")  # completes it: an e with its accent, in its class colour

            # Over everything selected (typed text and a semicolon in its own colour).
            session.type(";ab")
            glyphs.wait_for_coloured_line(session, wid, before, ";")
            session.key("ctrl+a")
            selected = xsession.wait_until(
                lambda: (shot := session.screenshot(wid)).counts()[palette.BACKGROUND] <
                before.counts()[palette.BACKGROUND] - 100 and shot, what="the selection")
            self.assert_composition_in_typed_colour(session, wid, selected, before)
            session.key("e")
            session.key("ctrl+a", "ctrl+c")
            rtf = xsession.wait_until(lambda: (t := session.clipboard()).startswith("{\\rtf") and t,
                                      what="the text on the clipboard")
            self.assertIn("\\u233", rtf)  # the composed character replaced the selection
            self.assertNotIn("ab", rtf)


if __name__ == "__main__":
    unittest.main()
