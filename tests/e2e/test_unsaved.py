# SPDX-License-Identifier: GPL-3.0-or-later
"""Typed work is never thrown away without a question: the document's close control asks
Save / Discard / Cancel (each answered by its access key, as is the exit question), Save on a new document asks for a name and a cancelled name keeps
it open, File > Exit asks, undo back to the opened text asks nothing; with nothing typed
File > Exit ends at once and saves the placement."""
import os
import unittest

import frame
import palette
import xsession

BINARY = xsession.binary_under_test()


def close_control(session, wid):
    """Clicks the close control at the right end of the active document's title bar (the
    one wide stretch of the style's highlight blue)."""
    image = session.screenshot(wid)
    rows = {}
    for y in range(image.height):
        xs = [x for x in range(0, image.width, 2)
              if (lambda p: p[2] - p[0] > 80 and 100 <= p[1] <= 190)(image.pixel(x, y))]
        if xs:
            rows[y] = (len(xs), xs[-1])
    widest = max(n for n, _ in rows.values())
    bar = [y for y, (n, _) in rows.items() if n > widest // 2]
    middle = (bar[0] + bar[-1]) // 2
    # The control is a square of the bar's height at its right end.
    best = (0, max(right for _, right in rows.values() if True) - (bar[-1] - bar[0]) // 2, middle)
    left, top, _, _ = session.client_geometry(wid)
    session.x("xdotool", "mousemove", str(left + best[1]), str(top + best[2]), "sleep", "0.3",
              "mousemove_relative", "1", "0", "sleep", "0.2", "click", "1")
    session.x("xdotool", "mousemove", str(xsession.SCREEN[0] - 1), str(xsession.SCREEN[1] - 1))


class UnsavedWorkTest(unittest.TestCase):
    def test_questions_before_typed_work_goes(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            frame.menu(session, "f", "n")
            session.type("kept")

            # Escape is Cancel: the document stays, with its text.
            close_control(session, wid)
            frame.answer(session, "Escape")
            # Save on a Document n asks for a name; cancelling that keeps the document.
            session.activate(wid)
            close_control(session, wid)
            frame.answer(session, "alt+s", gone=False)
            frame.cancel_dialog(session, "Save")
            frame.no_question(session)
            # Still there: File > Save As writes what was typed.
            session.activate(wid)
            copy = session.path("work", "kept.cs")
            frame.menu(session, "f", "a")
            frame.choose_file(session, "Save As", copy)
            xsession.wait_until(lambda: os.path.exists(copy) and open(copy, "rb").read() == b"kept",
                                what="the kept text in kept.cs")

            # Typed again, then Discard (Alt+D) closes it.
            session.activate(wid)
            session.type("gone")
            close_control(session, wid)
            frame.answer(session, "alt+d")
            self.assertEqual(open(copy, "rb").read(), b"kept")

            # A new document typed into, undone back: nothing to ask; one typed: Exit asks.
            session.activate(wid)
            frame.menu(session, "f", "n")
            session.type("ab")
            session.key("ctrl+z")
            frame.menu(session, "f", "n")
            session.type("more")
            frame.menu(session, "f", "x")
            frame.answer(session, "alt+c")
            self.assertIsNone(session.app.poll())
            self.assertFalse(os.path.exists(session.settings_file), "a cancelled Exit saved the placement")
            # Ctrl+F4 on the typed one asks; Discard; then the undone one closes silently.
            session.activate(wid)
            session.key("ctrl+F4")
            frame.answer(session, "Tab", "space")
            session.activate(wid)
            self.assertEqual(frame.exit_program(session), 0)
            self.assertTrue(os.path.exists(session.settings_file))

    def test_exit_question_answers_by_its_keys(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            for text in ("one", "two"):
                frame.menu(session, "f", "n")
                session.type(text)
            # Cancel (Alt+C): still running, nothing saved.
            frame.menu(session, "f", "x")
            frame.answer(session, "alt+c")
            self.assertIsNone(session.app.poll())
            # Save All (Alt+S) asks for the first one's name; cancelling it stops the exit.
            session.activate(wid)
            frame.menu(session, "f", "x")
            frame.answer(session, "alt+s", gone=False)
            frame.cancel_dialog(session, "Save")
            self.assertIsNone(session.app.poll())
            # Discard All (Alt+D) ends the program.
            session.activate(wid)
            frame.menu(session, "f", "x")
            frame.answer(session, "alt+d", gone=False)
            self.assertEqual(session.wait_exit(), 0)

    def test_save_as_over_a_file_and_save_over_rtf_ask_first(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            existing = session.path("work", "existing.cs")
            with open(existing, "wb") as f:
                f.write(b"keep me")
            rtf = session.path("work", "doc.rtf")
            markup = b"{\\rtf1 {\\b bold} text}"
            with open(rtf, "wb") as f:
                f.write(markup)
            wid = frame.start(session)
            frame.menu(session, "f", "n")
            session.type("other")
            # Save As onto a file that exists: the dialog asks; No leaves it as it was.
            frame.menu(session, "f", "a")
            dialog = session.wait_window("^Save As$")
            session.activate(dialog)
            session.type(existing)
            session.key("Return")
            xsession.wait_until(lambda: len(session.find_windows("^Save As$", session.app.pid)) == 2,
                                what="the replace question over the Save As dialog")
            session.key("alt+n")
            xsession.wait_until(lambda: len(session.find_windows("^Save As$", session.app.pid)) == 1,
                                what="the replace question to go")
            self.assertEqual(open(existing, "rb").read(), b"keep me")
            # Asked again, Yes replaces it.
            session.key("Return")
            xsession.wait_until(lambda: len(session.find_windows("^Save As$", session.app.pid)) == 2,
                                what="the replace question again")
            session.key("alt+y")
            session.wait_no_window("^Save As$")
            xsession.wait_until(lambda: open(existing, "rb").read() == b"other", what="existing.cs replaced")

            # Save over the RTF file it came from: a question first; Cancel writes nothing.
            session.activate(wid)
            frame.open_script(session, rtf)
            session.type("more ")
            frame.menu(session, "f", "s")
            frame.answer(session, "Escape")
            self.assertEqual(open(rtf, "rb").read(), markup)
            # The default is Save As..., which asks for another name.
            session.activate(wid)
            frame.menu(session, "f", "s")
            frame.answer(session, "Return", gone=False)
            frame.cancel_dialog(session, "Save As")
            self.assertEqual(open(rtf, "rb").read(), markup)

    def test_the_caption_marks_a_modified_document(self):
        from test_commandline import active_title_bar
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            frame.menu(session, "f", "n")
            session.type("typed")
            # Maximized, the document's caption shows in the frame's title, mark and all.
            x, y = active_title_bar(session.screenshot(wid))
            left, top, _, _ = session.client_geometry(wid)
            session.x("xdotool", "mousemove", str(left + x), str(top + y), "click", "--repeat", "2", "1")
            xsession.wait_until(lambda: session.title(wid) == "Tintpad - [Document 1*]",
                                what="the modified mark in the frame's title")
            # Undo back to the empty document takes the mark away, and Exit asks nothing.
            session.key("ctrl+z")
            xsession.wait_until(lambda: session.title(wid) == "Tintpad - [Document 1]", what="the mark gone")
            self.assertEqual(frame.exit_program(session), 0)

    def test_exit_with_nothing_typed_closes_at_once(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            frame.start(session)
            frame.menu(session, "f", "n")
            self.assertEqual(frame.exit_program(session), 0)
            self.assertTrue(os.path.exists(session.settings_file))


if __name__ == "__main__":
    unittest.main()
