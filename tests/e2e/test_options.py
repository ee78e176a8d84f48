# SPDX-License-Identifier: GPL-3.0-or-later
"""--help and --version in a terminal without a display (SSH, a package build, a CI log):
printed, status 0; a wrong option: the usage on stderr, status 1. Nothing here needs an X
server, and none is started."""
import os
import subprocess
import tempfile
import unittest

import xsession

BINARY = xsession.binary_under_test()


def run(*arguments):
    with tempfile.TemporaryDirectory(prefix="tintpad-options-") as home:
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
               "XDG_CONFIG_HOME": home, "XDG_RUNTIME_DIR": home, "XDG_CACHE_HOME": home}
        return subprocess.run([BINARY, *arguments], env=env, cwd=home, capture_output=True,
                              timeout=30)


class OptionsWithoutDisplayTest(unittest.TestCase):
    def test_answers(self):
        cases = [
            # arguments, status, text on stdout, text on stderr
            (["--help"], 0, "[FILE...]", ""),
            (["-h"], 0, "[FILE...]", ""),
            (["--help-all"], 0, "[FILE...]", ""),
            (["--version"], 0, "tintpad 0.7", ""),
            (["-v"], 0, "tintpad 0.7", ""),
            (["a.cs", "--version"], 0, "tintpad 0.7", ""),
            # The window system's own options do not make --version wrong.
            (["-platform", "xcb", "--version"], 0, "tintpad 0.7", ""),
            (["--no-such-option"], 1, "", "no-such-option"),
            (["--no-such-option", "a.cs"], 1, "", "Usage:"),
            (["-x"], 1, "", "Usage:"),
        ]
        for arguments, status, out, err in cases:
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                stdout, stderr = result.stdout.decode(), result.stderr.decode()
                self.assertEqual(result.returncode, status, stderr)
                self.assertIn(out, stdout)
                self.assertIn(err, stderr)
                if status:
                    self.assertIn("[FILE...]", stderr)  # the usage follows the complaint
                    self.assertEqual(stdout, "")


if __name__ == "__main__":
    unittest.main()
