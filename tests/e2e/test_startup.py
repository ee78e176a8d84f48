# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up: the frame comes up at its stored or default place; without colors.stg the
program says why in a message box, shows no frame and ends with a failure status."""
import os
import unittest

import frame
import palette
import xsession

BINARY = xsession.binary_under_test()


def placement_ini(left, top, width, height):
    return (f"[Settings]\nMainLeft={left}\nMainTop={top}\n"
            f"MainWidth={width}\nMainHeight={height}\n")


class StartupTest(unittest.TestCase):
    def assertPlacedAt(self, geometry, expected):
        for name, got, want in zip(("left", "top", "width", "height"), geometry, expected):
            self.assertLessEqual(abs(got - want), 1, f"{name}: frame at {geometry}, want {expected}")

    def test_frame_at_stored_or_default_place(self):
        cases = [
            # stored settings, expected outer rectangle in pixels (15 twips a pixel)
            (None, (67, 67, 433, 433)),
            (placement_ini(3000, 1500, 9000, 7500), (200, 100, 600, 500)),
        ]
        for ini, expected in cases:
            with self.subTest(stored=ini is not None), \
                    xsession.Session(BINARY, palette.colors_stg()) as session:
                if ini:
                    os.makedirs(os.path.dirname(session.settings_file))
                    with open(session.settings_file, "w") as f:
                        f.write(ini)
                wid = frame.start(session)
                self.assertEqual(session.title(wid), "Tintpad")
                self.assertPlacedAt(session.geometry(wid), expected)

    def test_missing_colour_table_is_reported_and_nothing_starts(self):
        with xsession.Session(BINARY, colours=None) as session:
            session.start()
            box = session.wait_window("^Tintpad$")
            self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", session.window_type(box))
            self.assertEqual(session.find_windows(".", session.app.pid), [box],
                             "only the message box may be shown")
            self.assertRegex(self.first_line_of(session, box), r"\b53\b.*File not found")
            session.activate(box)
            session.key("Return")
            self.assertNotEqual(session.wait_exit(), 0, "the program must end with a failure status")

    @staticmethod
    def first_line_of(session, box):
        """Selects the first line of the box's text with a triple click and reads it back
        from the primary selection."""
        image = session.screenshot(box)
        dark = next((x, y) for y in range(image.height) for x in range(image.width)
                    if sum(image.pixel(x, y)) < 150)
        left, top = session.client_geometry(box)[:2]
        session.x("xdotool", "mousemove", "--sync", str(left + dark[0]), str(top + dark[1] + 3),
                  "click", "--repeat", "3", "--delay", "80", "1")
        return xsession.wait_until(
            lambda: session.x("xclip", "-o", "-selection", "primary", check=False),
            what="the box's first line in the primary selection")


if __name__ == "__main__":
    unittest.main()
