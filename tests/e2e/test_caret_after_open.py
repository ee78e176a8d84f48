# SPDX-License-Identifier: GPL-3.0-or-later
"""After Open the insertion point stands after the last character, and it is on screen,
also where every line wraps and Scintilla is still wrapping them: the script's last line
(in the colour of "$", which no other line has) shows right after the first screen, and
the first key typed does not move the view. A script of 300 lines of 150 characters, and
one of 100 MB."""
import os
import time
import unittest

import frame
import palette
import xsession

BINARY = xsession.binary_under_test()
MARK = palette.COLOUR["$"]
TYPED = palette.COLOUR["other"]


def script(lines):
    """lines - 1 lines of 150 characters of words, then one of "$" words, no line break
    after it: the insertion point after Open is on that line."""
    words = (b"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi "
             b"omicron pi rho sigma tau upsilon phi chi psi omega one two three four five")
    line = (words * 2)[:150] + b"\r\n"
    last = (b"$$$$$ " * 25)[:150]
    return line * (lines - 1) + last


def rows_of(image, colour):
    """The rows of the image that hold pixels of exactly that colour."""
    rows = set()
    rgb = image.rgb
    target = bytes(colour)
    for y in range(image.height):
        row = rgb[y * image.width * 3:(y + 1) * image.width * 3]
        for i in range(0, len(row), 3):
            if row[i:i + 3] == target:
                rows.add(y)
                break
    return rows


class CaretAfterOpenTest(unittest.TestCase):
    def check(self, lines, timeout):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid, _ = frame.start_on_script(session, "wrapped.cs", script(lines))
            # The last line, where the insertion point is, on screen once there is a screen.
            shown = xsession.wait_until(
                lambda: (lambda image: image if rows_of(image, MARK) else None)(session.screenshot(wid)),
                timeout=timeout, what="the last line (the insertion point's) on screen")
            marked = rows_of(shown, MARK)
            shot = session.path("after-open.png")
            session.x("import", "-window", str(wid), shot)
            # A typed key goes in at the end of that line, and the view stays where it is.
            session.type("x")
            typed = xsession.wait_until(
                lambda: (lambda image: image if rows_of(image, TYPED) & set(
                    range(min(marked) - 2, max(marked) + 3)) else None)(session.screenshot(wid)),
                timeout=timeout, what="the typed letter beside the last line")
            self.assertEqual(rows_of(typed, MARK), marked, "the view moved when a key was typed")
            # And it stays so while any wrapping left goes on.
            time.sleep(1.0)
            self.assertEqual(rows_of(session.screenshot(wid), MARK), marked,
                             "the view moved after the typed key")
            if os.environ.get("TINTPAD_E2E_KEEP"):
                print("screenshot", shot)

    def test_wrapped_script(self):
        self.check(300, 20)

    def test_huge_wrapped_script(self):
        self.check(100 * 1000 * 1000 // 152, 120)


if __name__ == "__main__":
    unittest.main()
