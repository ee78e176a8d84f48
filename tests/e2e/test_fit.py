# SPDX-License-Identifier: GPL-3.0-or-later
"""Windows where a window manager puts them: the frame restored on a screen that is
smaller at the scale of this run stays within it, and the About box is centred on the
frame, both measured on the outer rectangles (title bar and borders included)."""
import configparser
import os
import re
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

    def test_about_box_is_a_fixed_dialog(self):
        """What the box asks of the window manager: a modal dialog over the frame, one size
        only, no minimize or maximize control; and what openbox makes of it."""
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            frame.menu(session, "h", "a")
            about = session.wait_window("^About Tintpad$")
            props = xsession.wait_until(
                lambda: (lambda out: out if "_NET_WM_ALLOWED_ACTIONS(ATOM)" in out else None)(
                    session.x("xprop", "-id", str(about), check=False)),
                what="openbox to set the box's allowed actions")
            self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", props)
            self.assertIn("_NET_WM_STATE_MODAL", props)
            self.assertEqual(int(re.search(r"WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-f]+)",
                                           props).group(1), 16), wid)
            minimum = re.search(r"minimum size: (\d+) by (\d+)", props).groups()
            maximum = re.search(r"maximum size: (\d+) by (\d+)", props).groups()
            self.assertEqual(minimum, maximum)
            # Motif hints: flags, functions, decorations; no minimize or maximize in either.
            flags, functions, decorations = (int(v, 16) for v in re.search(
                r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)",
                props).groups())
            self.assertTrue(flags & 2, "no decorations asked for")
            self.assertFalse(decorations & (0x20 | 0x40), f"decorations {decorations:#x}")
            if flags & 1:
                self.assertFalse(functions & (0x08 | 0x10), f"functions {functions:#x}")
            actions = re.search(r"_NET_WM_ALLOWED_ACTIONS\(ATOM\) = (.*)", props).group(1)
            for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                           "_NET_WM_ACTION_RESIZE"):
                self.assertNotIn(action, actions)
            self.assertIn("_NET_WM_ACTION_CLOSE", actions)
            session.key("Escape")
            session.wait_no_window("^About Tintpad$")


if __name__ == "__main__":
    unittest.main()
