# SPDX-License-Identifier: GPL-3.0-or-later
"""Windows where a window manager puts them: the frame restored on a screen that is
smaller at the scale of this run stays within it, and the About box is centred on the
frame, both measured on the outer rectangles (title bar and borders included)."""
import configparser
import os
import time
import unittest

import frame
import palette
import xsession

BINARY = xsession.binary_under_test()
KEYS = ("MainLeft", "MainTop", "MainWidth", "MainHeight")


def store(session, values):
    os.makedirs(os.path.dirname(session.settings_file), exist_ok=True)
    with open(session.settings_file, "w") as f:
        f.write("[Settings]\n" + "".join(f"{k}={v}\n" for k, v in zip(KEYS, values)))


def stored(session):
    settings = configparser.ConfigParser()
    settings.optionxform = str
    settings.read(session.settings_file)
    return [settings["Settings"][key] for key in KEYS]


def settled_geometry(session, wid):
    """The outer rectangle once the window manager has stopped moving it."""
    last = None

    def steady():
        nonlocal last
        now = session.geometry(wid)
        same, last = now == last, now
        if not same:
            time.sleep(0.3)
        return now if same else None
    return xsession.wait_until(steady, what="the window to stay where it is")


def centre(rect):
    left, top, width, height = rect
    return (left + width / 2, top + height / 2)


class FitTest(unittest.TestCase):
    def test_frame_stored_on_a_larger_screen_is_kept_within_this_one(self):
        # 1000 x 700 pixels stored at 96 dpi, restored at twice the scale on 1600 x 1000:
        # 2000 x 1400 screen pixels unless it is cut down.
        screen = (1600, 1000)
        values = ["1500", "1200", "15000", "10500"]
        with xsession.Session(BINARY, palette.colors_stg(), screen=screen) as session:
            store(session, values)
            session.env["QT_SCALE_FACTOR"] = "2"
            wid = frame.start(session)
            left, top, width, height = settled_geometry(session, wid)
            self.assertGreaterEqual(left, 0)
            self.assertGreaterEqual(top, 0)
            self.assertLessEqual(left + width, screen[0], f"frame at {left, top, width, height}")
            self.assertLessEqual(top + height, screen[1], f"frame at {left, top, width, height}")
            self.assertGreater(width, screen[0] * 3 // 4)  # cut to the screen, not shrunk further
            self.assertEqual(stored(session), values)  # untouched while the frame is open

            self.assertEqual(frame.exit_program(session), 0)
            # Now the frame as it was, in twips of this scale (15 a pixel, 2 screen pixels).
            saved = [int(v) for v in stored(session)]
            for got, pixels in zip(saved, (left, top, width, height)):
                self.assertLessEqual(abs(got - pixels * frame.TWIPS_PER_PIXEL // 2), frame.TWIPS_PER_PIXEL,
                                     f"stored {saved}, frame was {left, top, width, height}")

    def test_about_box_is_centred_on_the_frame(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            store(session, ["3000", "1500", "12000", "9000"])
            wid = frame.start(session)
            outer = settled_geometry(session, wid)
            frame.menu(session, "h", "a")
            about = session.wait_window("^About Tintpad$")
            box = settled_geometry(session, about)
            self.assertNotEqual(box[2:], (0, 0))
            for axis, got, want in zip("xy", centre(box), centre(outer)):
                self.assertLessEqual(abs(got - want), 2,
                                     f"{axis}: About box at {box}, frame at {outer}")
            session.key("Escape")
            session.wait_no_window("^About Tintpad$")


if __name__ == "__main__":
    unittest.main()
