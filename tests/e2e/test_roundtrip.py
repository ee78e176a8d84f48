# SPDX-License-Identifier: GPL-3.0-or-later
"""The first keys after File > Open, on the real desktop: they land after the last
character, so no line break is split, and Save writes the bytes the user expects."""
import subprocess
import unittest

import frame
import palette
import xsession

BINARY = xsession.binary_under_test()

CASES = [
    # file, keys typed right after Open (nothing else), the bytes Save then writes
    (b"x = 1;\r\nend;\r\n", ["type:X"], b"x = 1;\r\nend;\r\nX"),
    (b"x = 1;\r\nend;\r\n", ["key:Delete"], b"x = 1;\r\nend;\r\n"),
    (b"x = 1;\r\nend;\r\n", ["key:Return"], b"x = 1;\r\nend;\r\n\r\n"),
    (b"b = 2;", ["type:X"], b"b = 2;X"),
    (b"\xef\xbb\xbfx;\r\n", ["key:ctrl+Home", "key:Delete"], b"\xef\xbb\xbf;\r\n"),
    (b"\xff\xfea\x00;\x00\r\x00\n\x00", ["type:X"], b"\xff\xfea\x00;\x00\r\x00\n\x00X\x00"),
]


class RoundTripTest(unittest.TestCase):
    def test_first_keys_after_open(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid = frame.start(session)
            for number, (content, keys, expected) in enumerate(CASES):
                with self.subTest(content=content, keys=keys):
                    script = session.path("work", f"script{number}.cs")
                    with open(script, "wb") as f:
                        f.write(content)
                    frame.open_script(session, script)
                    for key in keys:
                        kind, what = key.split(":", 1)
                        session.type(what) if kind == "type" else session.key(what)
                    frame.menu(session, "f", "s")
                    want = session.path("work", f"expected{number}.bin")
                    with open(want, "wb") as f:
                        f.write(expected)
                    frame.wait_file(script, expected)
            # Once every save has surely run (a file left as it was shows no change to
            # wait for), each file compares equal to what was expected, byte for byte.
            session.activate(wid)
            frame.exit_program(session)
            for number in range(len(CASES)):
                want = session.path("work", f"expected{number}.bin")
                got = session.path("work", f"script{number}.cs")
                self.assertEqual(subprocess.run(["cmp", want, got]).returncode, 0, got)


if __name__ == "__main__":
    unittest.main()
