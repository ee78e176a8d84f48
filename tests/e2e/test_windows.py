# SPDX-License-Identifier: GPL-3.0-or-later
"""Window > Cascade with three documents: each window a large share of the frame, one
title bar further down and right than the one before, every editor in sight."""
import unittest

import frame
import glyphs
import palette
import xsession

BINARY = xsession.binary_under_test()


def background_runs(image, y):
    """The (start, length) of each stretch of the editors' background along row y."""
    runs, start = [], None
    for x in range(image.width + 1):
        inside = x < image.width and image.pixel(x, y) == palette.BACKGROUND
        if inside and start is None:
            start = x
        elif not inside and start is not None:
            runs.append((start, x - start))
            start = None
    return runs


class CascadeTest(unittest.TestCase):
    def test_cascade_shows_three_editors(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            for _ in range(3):
                session.key("ctrl+n")
            glyphs.wait_for_background(session, wid)
            frame.menu(session, "w", "c")

            def three_editors():
                image = session.screenshot(wid)
                # Rows through the middle and the lower part of the frame cross the left
                # strip of the two windows behind and the editor of the one in front.
                rows = [image.height // 2, image.height * 3 // 4]
                found = [[r for r in background_runs(image, y) if r[1] >= 4] for y in rows]
                return found if all(len(runs) == 3 for runs in found) else None

            found = xsession.wait_until(three_editors, what="three editor areas side by side")
            frame_width = session.client_geometry(wid)[2]
            for runs in found:
                (x1, w1), (x2, w2), (x3, w3) = runs
                self.assertLess(x1, x2)
                self.assertLess(x2, x3)
                # The one in front takes most of the width; the offsets are title-bar sized.
                self.assertGreater(w3, frame_width // 2, runs)
                self.assertGreaterEqual(x3 - x2, 16, runs)
                self.assertEqual(x3 - x2, x2 - x1, runs)
            frame.exit_program(session)


if __name__ == "__main__":
    unittest.main()
