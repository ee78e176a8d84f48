# SPDX-License-Identifier: GPL-3.0-or-later
"""Typing into a new document: every character is drawn in the colour of its class on
the table's background."""
import re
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

    def test_characters_from_dead_keys_in_the_colour_of_their_class(self):
        # Through Qt's compose input method, as with a US-International or German layout:
        # each composed character arrives as an input-method commit, not as a key.
        cases = [
            # keys, the text they give
            (["parenleft", "dead_diaeresis", "u"], "(\u00fc"),
            (["semicolon", "dead_acute", "e"], ";\u00e9"),
            (["bracketleft", "dead_diaeresis", "space"], "[\""),
            (["x", "dead_tilde", "n", "equal"], "x\u00f1="),
        ]
        for keys, text in cases:
            with self.subTest(text=text), xsession.Session(BINARY, palette.colors_stg()) as session:
                session.env["QT_IM_MODULE"] = "compose"
                wid = frame.start(session)
                session.key("ctrl+n")
                glyphs.wait_for_background(session, wid)
                session.key(*keys)
                session.key("ctrl+a", "ctrl+c")
                rtf = xsession.wait_until(lambda: (t := session.clipboard()).startswith("{\\rtf") and t,
                                          what="the typed text on the clipboard")
                self.assertEqual(rtf_characters(rtf), [(ch, palette.colour_of(ch)) for ch in text], rtf)


def rtf_characters(rtf):
    """(character, colour) for each character of the text of Copy's markup."""
    table = [tuple(int(v) for v in m) for m in
             re.findall(r"\\red(\d+)\\green(\d+)\\blue(\d+);", rtf)]
    body = rtf[rtf.index("\\pard"):]
    colour, out = None, []
    for m in re.finditer(r"\\([a-z]+)(-?\d*) ?|\\'[0-9a-f]{2}|([^\\{}\r\n])", body):
        word, number, char = m.group(1), m.group(2), m.group(3)
        if word == "cf":
            colour = table[int(number) - 1] if int(number) > 0 else (0, 0, 0)
        elif word == "u":
            out.append((chr(int(number) % 65536), colour))
        elif char is not None:
            out.append((char, colour))
    return out


if __name__ == "__main__":
    unittest.main()
