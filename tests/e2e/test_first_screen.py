# SPDX-License-Identifier: GPL-3.0-or-later
"""Opening a 100 MB script shows its first lines, coloured, as soon as they are read, while
the rest is read behind them: the caret keys move through what is shown, and once all of
it is in the insertion point goes to the end as after any Open. Esc while the rest is
read leaves no document window."""
import os
import unittest

import frame
import palette
import xsession
from test_caret_after_open import rows_of

BINARY = xsession.binary_under_test()
FIRST = palette.COLOUR["$"]  # only the first lines hold "$"
LAST = palette.COLOUR["!"]   # only the last line holds "!"


def script(size):
    first = b"$$$$ $$$$ $$$$ $$$$\r\n" * 40
    line = b"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu\r\n"
    return first + line * ((size - len(first)) // len(line)) + b"!!!! !!!! !!!!"


class FirstScreenTest(unittest.TestCase):
    def open_huge(self, session):
        path = session.path("work", "huge.cs")
        with open(path, "wb") as f:
            f.write(script(100 * 1000 * 1000))
        wid = frame.start(session)
        frame.menu(session, "f", "o")
        frame.choose_file(session, "Open", path)
        # The first lines on screen while the last one is not: the rest is still being read.
        shot = xsession.wait_until(
            lambda: (lambda image: image if rows_of(image, FIRST) and not rows_of(image, LAST)
                     else None)(session.screenshot(wid)),
            timeout=30, what="the first lines, coloured, before the whole file is in")
        return path, wid, shot

    def test_first_screen_then_the_whole_file(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            path, wid, shot = self.open_huge(session)
            picture = session.path("first-screen.png")
            session.x("import", "-window", str(wid), picture)
            # The caret keys answer in what is shown: the first lines scroll away.
            first_rows = rows_of(shot, FIRST)
            session.key(*(["Page_Down"] * 3))
            xsession.wait_until(lambda: len(rows_of(session.screenshot(wid), FIRST)) < len(first_rows),
                                timeout=30, what="the view moved by Page Down")
            # All of it in: the insertion point at the end, its last line on screen.
            xsession.wait_until(lambda: rows_of(session.screenshot(wid), LAST), timeout=120,
                                what="the last line once the whole file is in")
            with open(path, "rb") as f:
                self.assertEqual(f.read(), script(100 * 1000 * 1000))
            if os.environ.get("TINTPAD_E2E_KEEP"):
                print("screenshot", picture)

    def test_esc_while_the_rest_is_read_leaves_no_window(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            _, wid, _ = self.open_huge(session)
            session.key("Escape")
            xsession.wait_until(lambda: not rows_of(session.screenshot(wid), FIRST), timeout=30,
                                what="the document window gone")
            self.assertFalse(rows_of(session.screenshot(wid), LAST))
            self.assertRegex(session.title(wid), r"^Tintpad$")


if __name__ == "__main__":
    unittest.main()
