# SPDX-License-Identifier: GPL-3.0-or-later
"""Copy puts the selection on the system clipboard as RTF; plain text from another
program pastes in the colour of the insertion point, not classified."""
import os
import unittest

import frame
import glyphs
import palette
import pixels
import xsession

BINARY = xsession.binary_under_test()


def rtf_colour(rgb):
    return "\\red%d\\green%d\\blue%d" % rgb


class ClipboardTest(unittest.TestCase):
    def test_copy_puts_rtf_on_the_clipboard(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            session.key("ctrl+n")
            glyphs.wait_for_background(session, wid)
            session.type("a;b")
            session.key("shift+Home", "ctrl+c")
            rtf = xsession.wait_until(lambda: (t := session.clipboard()).startswith("{\\rtf") and t,
                                      what="RTF on the clipboard")
            self.assertIn(rtf_colour(palette.COLOUR[";"]), rtf)
            self.assertIn(rtf_colour(palette.COLOUR["other"]), rtf)

    def test_every_type_gives_the_same_markup(self):
        """The copy's markup is written when a program first asks; each type then gives
        the same bytes, beyond ASCII and line breaks included."""
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            session.key("ctrl+n")
            glyphs.wait_for_background(session, wid)
            session.type("a;b")
            session.key("Return")
            session.type("(\u00e9)")
            session.key("ctrl+a", "ctrl+c")
            rtf = xsession.wait_until(lambda: (t := session.clipboard()).startswith("{\\rtf") and t,
                                      what="RTF on the clipboard")
            self.assertIn("\\par", rtf)
            self.assertIn("\\u233", rtf)
            targets = session.x("xclip", "-o", "-selection", "clipboard", "-t", "TARGETS").split()
            types = ["text/plain", "UTF8_STRING", "STRING", "TEXT", "text/rtf", "text/richtext",
                     "application/rtf"]
            self.assertEqual([t for t in targets if t not in
                              ("TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS")], types)
            for target in types:
                self.assertEqual(
                    session.x("xclip", "-o", "-selection", "clipboard", "-t", target), rtf, target)

    def test_exit_hands_a_copy_to_the_clipboard_manager_and_not_a_selection(self):
        """At exit Qt hands what the program owns to the desktop's clipboard manager and
        waits for it. A copy goes, so that it outlives the program; a selection alone (the
        primary selection) is let go instead, which no manager keeps."""
        manager = os.path.join(os.environ.get("TINTPAD_BUILD_DIR", ""), "bench",
                               "tintpad_clipboard_manager")
        if not os.access(manager, os.X_OK):
            self.skipTest("the clipboard manager stand-in is built with the benchmarks")
        for copy, handed in ((False, 0), (True, 1)):
            with xsession.Session(BINARY, palette.colors_stg()) as session:
                session._spawn([manager, "0"], env=session.env, name="manager")
                log = session.logs[-1].name
                xsession.wait_until(lambda: "ready" in open(log).read(), what="the manager")
                wid = frame.start(session)
                session.key("ctrl+n")
                glyphs.wait_for_background(session, wid)
                session.type("a;b")
                session.key("shift+Home")
                xsession.wait_until(
                    lambda: session.x("xclip", "-o", "-selection", "primary", check=False) == "a;b",
                    what="the selection offered as the primary selection")
                if copy:
                    session.key("ctrl+c")
                    xsession.wait_until(lambda: session.clipboard().startswith("{\\rtf"),
                                        what="the copy")
                session.key("alt+f")
                session.key("x")
                box = xsession.wait_until(
                    lambda: next((w for w in session.find_windows("^Tintpad$", session.app.pid)
                                  if "_NET_WM_WINDOW_TYPE_DIALOG" in session.window_type(w)), None),
                    what="the question")
                session.activate(box)
                session.key("alt+d")
                self.assertEqual(session.wait_exit(), 0)
                with open(log) as f:
                    lines = f.read().splitlines()
                self.assertEqual(lines.count("saved"), handed,
                                 f"copy={copy}: what the manager was asked to keep")
                if copy:
                    # The copy's markup, written at exit for the manager, under every type.
                    got = dict(line.split()[1:] for line in lines if line.startswith("got "))
                    self.assertEqual(set(got), {"text/plain", "UTF8_STRING", "STRING", "TEXT",
                                                "text/rtf", "text/richtext", "application/rtf"})
                    self.assertEqual(len(set(got.values())), 1, got)
                    self.assertGreater(int(got["text/rtf"]), len("{\\rtf1 a;b}"))

    def test_pasted_plain_text_takes_the_insertion_colour(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            session.key("ctrl+n")
            empty = glyphs.wait_for_background(session, wid)
            paren, other = palette.COLOUR["("], palette.COLOUR["other"]

            def drawn(minimum):
                """A screenshot once more than minimum new pixels are in the parenthesis'
                colour, with the new pixels of both colours."""
                image = session.screenshot(wid)
                new = pixels.new_pixels(empty, image, (paren, other), palette.BACKGROUND)
                return new if len(new[paren]) > minimum else None

            session.type("(")
            one_paren = len(xsession.wait_until(lambda: drawn(0), what="the typed (")[paren])
            session.set_clipboard("MMMM")
            session.key("ctrl+v")
            # Four letters in the parenthesis' colour, and none in the letters' own.
            pasted = xsession.wait_until(lambda: drawn(3 * one_paren),
                                         what="the pasted letters in the colour of (")
            self.assertEqual(pasted[other], set())

    def test_plain_text_pasted_into_an_empty_document_is_seen(self):
        # Nothing has set a colour there yet: the text takes the colour typing would give
        # it, not the editor's plain black on the dark background.
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            session.key("ctrl+n")
            empty = glyphs.wait_for_background(session, wid)
            other = palette.COLOUR["other"]
            session.set_clipboard("MMMM")
            session.key("ctrl+v")

            def drawn():
                image = session.screenshot(wid)
                new = pixels.new_pixels(empty, image, (other, (0, 0, 0)), palette.BACKGROUND)
                return new if len(new[other]) > 20 else None
            pasted = xsession.wait_until(drawn, what="the pasted letters in the colour of letters")
            # Judged on the pasted line alone: on a loaded machine a busy window may come
            # and go elsewhere in the frame, and the title bar changes as it marks the
            # document modified.
            rows = [y for _, y in pasted[other]]
            top, bottom = min(rows) - 4, max(rows) + 4
            black = {(x, y) for x, y in pasted[(0, 0, 0)]
                     if top <= y <= bottom and empty.pixel(x, y) == palette.BACKGROUND}
            self.assertEqual(black, set())


if __name__ == "__main__":
    unittest.main()
