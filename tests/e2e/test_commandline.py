# SPDX-License-Identifier: GPL-3.0-or-later
"""Files on the command line, and a second start that hands its file to the running frame:
`tintpad a.cs b.cs` shows both, coloured and captioned with their paths; `tintpad c.cs`
while it runs adds a third document to the same frame and ends by itself."""
import os
import shutil
import subprocess
import unittest

import frame
import palette
import pixels
import xsession

BINARY = xsession.binary_under_test()
SCRIPTS = {"a.cs": b"a;a;a;a;\r\n", "b.cs": b"b(b(b(b(\r\n", "c.cs": b"c{c{c{c{\r\n"}


def class_pixels(image, ch):
    """How many pixels are mostly ch's class colour over the background (glyph edges are
    blends of the two)."""
    blank = pixels.Image(image.width, image.height, bytes(len(image.rgb)))
    colour = palette.colour_of(ch)
    return len(pixels.new_pixels(blank, image, [colour], palette.BACKGROUND)[colour])


def active_title_bar(image):
    """The middle of the widest row of the active document's title bar, which is drawn in
    the style's highlight blue and is the only wide stretch of that colour."""
    best = (0, 0, 0)
    for y in range(image.height):
        xs = [x for x in range(0, image.width, 2)
              if (lambda p: p[2] - p[0] > 80 and 100 <= p[1] <= 190)(image.pixel(x, y))]
        if len(xs) > best[0]:
            best = (len(xs), (xs[0] + xs[-1]) // 2, y)
    return best[1], best[2]


class CommandLineTest(unittest.TestCase):
    def test_help_and_version(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            for option, expected in (("--version", "tintpad 0.7"), ("--help", "[FILE...]")):
                result = subprocess.run([session.binary, option], env=session.env, capture_output=True,
                                        timeout=30)
                self.assertEqual(result.returncode, 0)
                self.assertIn(expected, result.stdout.decode())
            result = subprocess.run([session.binary, "--no-such-option"], env=session.env,
                                    capture_output=True, timeout=30)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("no-such-option", result.stderr.decode())

    def test_files_open_and_a_second_start_hands_its_file_over(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            for name, content in SCRIPTS.items():
                with open(session.path("work", name), "wb") as f:
                    f.write(content)
            first = session.start("a.cs", "b.cs")
            wid = session.wait_window(frame.FRAME_TITLE)
            session.activate(wid)
            # Both scripts are shown in their class colours.
            xsession.wait_until(lambda: all(class_pixels(session.screenshot(wid), ch) > 10 for ch in ";("),
                                what="';' of a.cs and '(' of b.cs in their colours")
            self.assertEqual(class_pixels(session.screenshot(wid), "{"), 0)

            second = session.start("c.cs")
            xsession.wait_until(lambda: second.poll() is not None, 10, what="the second start to end")
            self.assertEqual(second.returncode, 0)
            session.app = first
            # The same frame shows c.cs, and no second frame came up.
            xsession.wait_until(lambda: class_pixels(session.screenshot(wid), "{") > 10,
                                what="'{' of c.cs in its colour in the first frame")
            self.assertEqual(session.find_windows(frame.FRAME_TITLE, second.pid), [])
            self.assertEqual(session.find_windows(frame.FRAME_TITLE, first.pid), [wid])
            shot = session.path("commandline.png")
            subprocess.run(["import", "-window", "root", shot], env=session.env, check=True, timeout=30)
            if os.environ.get("TINTPAD_E2E_SHOTS"):
                shutil.copy(shot, os.environ["TINTPAD_E2E_SHOTS"])

            # The captions are the paths: maximized, a document shows its caption in the
            # frame's; the Window menu's list picks each of the three.
            x, y = active_title_bar(session.screenshot(wid))
            left, top, _, _ = session.client_geometry(wid)
            session.x("xdotool", "mousemove", str(left + x), str(top + y), "click", "--repeat", "2", "1")
            xsession.wait_until(lambda: session.title(wid).startswith("Tintpad - ["), what="a maximized document")
            work = session.path("work")
            titles = set()
            for n in "123":
                frame.menu(session, "w", n)
                titles.add(xsession.wait_until(
                    lambda: (lambda t: t if t not in titles and t.startswith("Tintpad - [") else None)(
                        session.title(wid)), what=f"document {n} of the Window menu's list"))
            self.assertEqual(titles, {f"Tintpad - [{os.path.join(work, n)}]" for n in ("a.cs", "b.cs", "c.cs")})

            # One frame saves the placement, when it ends.
            self.assertEqual(frame.exit_program(session), 0)
            self.assertTrue(os.path.exists(session.settings_file))


if __name__ == "__main__":
    unittest.main()
