# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader hears and sees, through a real client (pyatspi) on a private
accessibility bus: each insertion and deletion from real keys, a paste and an undo, with
offsets and lengths in whole characters; the toolbar's buttons and the editor by name; no
hidden colour list."""
import unittest

import a11ybus
import frame
import glyphs
import palette
import xsession

BINARY = xsession.binary_under_test()
EMOJI = "\U0001F600"
NAME_CHANGE = "object:property-change:accessible-name"


def nodes(tree):
    yield tree
    for child in tree["children"]:
        yield from nodes(child)


def editors(tree):
    return [n for n in nodes(tree) if n["role"] == "text"]


def text_events(heard):
    return [(e["event"].rsplit(":", 1)[1], e["offset"], e["length"], e["text"])
            for e in heard if e["event"].startswith("object:text-changed") and e["role"] == "text"]


class ScreenReaderTest(unittest.TestCase):
    def setUp(self):
        missing = a11ybus.available()
        if missing:
            self.fail(missing + ": see scripts/test-packages.txt")

    def test_edits_are_heard_in_whole_characters_and_everything_has_a_name(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            a11ybus.start(session)
            wid = frame.start(session)
            listener = a11ybus.Listener(session, ("object:text-changed:insert",
                                                  "object:text-changed:delete", NAME_CHANGE))
            session.key("ctrl+n")
            glyphs.wait_for_background(session, wid)

            session.type("ab;")
            heard = lambda: text_events(listener.settle(0.3))
            xsession.wait_until(lambda: len(heard()) == 3, what="a, b and ; to be heard")
            # xdotool types a character beyond the keymap by remapping a key for a moment;
            # under load the key can come after the mapping is back, and nothing is typed.
            for attempt in range(3):
                session.type(EMOJI)
                try:
                    xsession.wait_until(lambda: len(heard()) > 3, timeout=5,
                                        what="the emoji to be heard")
                    break
                except AssertionError:
                    if attempt == 2:
                        raise
            session.key("BackSpace")
            session.key("ctrl+z")
            expected = [("insert", 0, 1, "a"), ("insert", 1, 1, "b"), ("insert", 2, 1, ";"),
                        ("insert", 3, 1, EMOJI), ("delete", 3, 1, EMOJI), ("insert", 3, 1, EMOJI)]
            listener.events(len(expected))
            self.assertEqual(text_events(listener.settle()), expected)

            # A paste is heard as what it put in, where it went, in characters.
            pasted = "x\u00e9" + EMOJI + "y"
            session.set_clipboard(pasted)
            session.key("ctrl+v")
            inserts = []

            def paste_heard():
                inserts[:] = text_events(listener.settle(0.5))[len(expected):]
                return "".join(text for *_, text in inserts) == pasted
            xsession.wait_until(paste_heard, what=f"the paste to be heard, not {inserts}")
            offset = 4
            for kind, at, length, text in inserts:
                self.assertEqual((kind, at, length), ("insert", offset, len(text)), inserts)
                offset += length

            tree = listener.ask("tree")
            self.assertIsNotNone(tree, "the program is not on the accessibility bus")
            buttons = [n["name"] for n in nodes(tree) if n["role"] == "push button"]
            self.assertEqual(buttons, ["New", "Open", "Save", "Print", "Cut", "Copy"])
            [editor] = editors(tree)
            self.assertEqual(editor["name"], "Document 1")
            self.assertEqual(editor["text"], "ab;" + EMOJI + pasted)
            # The colour table's staging list is no part of what a reader is shown.
            lines = palette.colors_stg().splitlines()
            for node in nodes(tree):
                self.assertNotIn(node["role"], ("list", "list item"), node["name"])
                self.assertNotIn(node["name"], lines)

            # A new caption renames the editor, and the reader is told.
            path = session.path("work", "named.cs")
            frame.menu(session, "f", "a")
            frame.choose_file(session, "Save As", path)
            xsession.wait_until(
                lambda: any(e["event"] == NAME_CHANGE and e["role"] == "text" and
                            e["name"] == path for e in listener.settle()),
                what="the editor's new name to be told")
            [editor] = editors(listener.ask("tree"))
            self.assertEqual(editor["name"], path)


if __name__ == "__main__":
    unittest.main()
