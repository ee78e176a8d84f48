# SPDX-License-Identifier: GPL-3.0-or-later
"""File > Exit writes the frame's place and size (twips) to the settings file, and the
next start puts the frame back there."""
import configparser
import unittest

import frame
import palette
import xsession

BINARY = xsession.binary_under_test()
KEYS = ("MainLeft", "MainTop", "MainWidth", "MainHeight")


class PlacementTest(unittest.TestCase):
    def test_exit_saves_placement_and_next_start_restores_it(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            session.x("xdotool", "windowmove", "--sync", str(wid), "150", "120")
            session.x("xdotool", "windowsize", "--sync", str(wid), "700", "520")

            def resized():
                geometry = session.geometry(wid)
                return geometry if abs(geometry[2] - 700) < 40 else None
            moved = xsession.wait_until(resized, what="the frame to take its new size")
            self.assertGreater(abs(moved[0] - 67), 20, "the frame did not move")
            session.activate(wid)
            self.assertEqual(frame.exit_program(session), 0)

            settings = configparser.ConfigParser()
            settings.optionxform = str
            self.assertEqual(settings.read(session.settings_file), [session.settings_file])
            stored = [int(settings["Settings"][key]) for key in KEYS]
            for key, twips, pixels in zip(KEYS, stored, moved):
                self.assertLessEqual(abs(twips - pixels * frame.TWIPS_PER_PIXEL),
                                     frame.TWIPS_PER_PIXEL, f"{key}={twips}, frame was {moved}")

            wid = frame.start(session)
            restored = session.geometry(wid)
            for got, want in zip(restored, moved):
                self.assertLessEqual(abs(got - want), 1, f"restored {restored}, left at {moved}")


if __name__ == "__main__":
    unittest.main()
