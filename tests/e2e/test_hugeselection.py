# SPDX-License-Identifier: GPL-3.0-or-later
"""Ctrl+A in a large script offers the whole text to other programs as the X11 primary
selection, without making a copy of the text for it beforehand: Ctrl+A adds far less
memory than the text, and another program that asks gets every byte."""
import re
import subprocess
import time
import unittest

import frame
import palette
import xsession

BINARY = xsession.binary_under_test()
LINE = b"  count = count + 1; // the next (item) in [list]\r\n"
LINES = 600_000  # about 30 MB


def status(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1]) * 1024
    raise AssertionError(f"no {field} for {pid}")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_quiet(pid, what):
    """Until the program has used no processor time for half a second."""
    last = [cpu_ticks(pid), time.monotonic()]

    def quiet():
        ticks = cpu_ticks(pid)
        if ticks != last[0]:
            last[:] = [ticks, time.monotonic()]
            return False
        return time.monotonic() - last[1] > 0.5
    xsession.wait_until(quiet, timeout=120, what=what)


class HugeSelectionTest(unittest.TestCase):
    def test_select_all_offers_the_primary_selection_without_a_copy(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            script = session.path("work", "big.cs")
            text = LINE * LINES
            with open(script, "wb") as f:
                f.write(text)
            wid = frame.start(session)
            frame.open_script(session, script)
            pid = session.app.pid
            xsession.wait_until(lambda: status(pid, "VmRSS:") > len(text), timeout=120,
                                what="the script to be read in")
            session.activate(wid)
            wait_quiet(pid, "the opened script to be laid out")

            resident = status(pid, "VmRSS:")
            with open(f"/proc/{pid}/clear_refs", "w") as f:
                f.write("5")  # the peak starts again from what is resident now
            session.key("ctrl+a")
            wait_quiet(pid, "Ctrl+A to be handled")
            added = status(pid, "VmHWM:") - resident
            # QScintilla's own claim of the selection copies it twice before the editor's
            # offer drops both; a QString of it as well made four copies in all.
            self.assertLess(added, 0.5 * len(text), f"Ctrl+A added {added} bytes")

            offered = subprocess.run(["xclip", "-o", "-selection", "primary"], env=session.env,
                                     capture_output=True, timeout=120).stdout
            self.assertEqual(len(offered), len(text))
            self.assertEqual(offered, text)

            # Copy takes the selection Ctrl+A made: the markup of every line.
            session.key("ctrl+c")

            def markup():
                got = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "text/rtf"],
                                     env=session.env, capture_output=True, timeout=120).stdout
                return got.startswith(b"{\\rtf") and got
            rtf = xsession.wait_until(markup, timeout=120, what="the copy's markup")
            self.assertEqual(len(re.findall(rb"\\par(?![a-z])", rtf)), LINES)


if __name__ == "__main__":
    unittest.main()
