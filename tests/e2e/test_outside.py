# SPDX-License-Identifier: GPL-3.0-or-later
"""Files that other programs change while they are open: Save asks before writing over
the other program's change (or bringing back a deleted file), Cancel leaves the other
bytes on disk; an unmodified document is offered a reload when the frame is activated
again, which shows the new text in its colours, or Keep, after which Save asks; the same
file in two windows of one frame: the second window's Save asks."""
import filecmp
import os
import subprocess
import time
import unittest

import frame
import glyphs
import palette
import xsession

BINARY = xsession.binary_under_test()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def come_back(session, wid):
    """Activates the frame; a question it asks on activation takes the focus from it."""
    session.x("xdotool", "windowactivate", str(wid), check=False)


def other_window(session):
    """Another program's window, which takes the focus from the frame when activated."""
    session._spawn(["xmessage", "-name", "other", "-title", "Other program", "another program"],
                   env=session.env, name="xmessage")
    return session.wait_window("^Other program$", pid=0)


def leave_for(session, other):
    """Activates the other program's window and gives the frame a moment to see it go."""
    session.activate(other)
    time.sleep(0.5)


class OutsideChangesTest(unittest.TestCase):
    def test_save_asks_before_writing_over_a_change_or_a_deleted_file(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid, script = frame.start_on_script(session, "f.cs", b"ours;\r\n")
            session.key("ctrl+End")
            session.type("typed")
            # Another program rewrites the file while the user types on, then saves.
            theirs = session.path("theirs.cs")
            write(theirs, b"their change;\r\n")
            write(script, b"their change;\r\n")
            session.type("more")
            session.key("ctrl+s")
            frame.answer(session, "Escape")  # Cancel, the default
            self.assertTrue(filecmp.cmp(script, theirs, shallow=False))
            # Asked again, Save anyway writes the document.
            session.activate(wid)
            session.key("ctrl+s")
            frame.answer(session, "alt+s")
            frame.wait_file(script, b"ours;\r\ntypedmore")

            # Deleted from outside: another question; Cancel leaves no file, Save it again
            # writes it back.
            os.remove(script)
            session.activate(wid)
            session.type("!")
            session.key("ctrl+s")
            frame.answer(session, "Escape")
            self.assertFalse(os.path.exists(script))
            session.activate(wid)
            session.key("ctrl+s")
            frame.answer(session, "alt+s")
            frame.wait_file(script, b"ours;\r\ntypedmore!")
            self.assertEqual(session.find_windows("^Save$", session.app.pid), [])

    def test_unmodified_document_is_offered_a_reload_on_activation(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid, script = frame.start_on_script(session, "g.cs", b"old\r\n")
            glyphs.wait_for_background(session, wid)
            time.sleep(0.5)
            before = session.screenshot(wid)

            # Changed while another program has the focus: nothing is said until the frame
            # is active again.
            other = other_window(session)
            leave_for(session, other)
            # Replaced the way editors and version control do it: a new file renamed over.
            write(script + ".new", b"old\r\n" + glyphs.EVERY_CLASS.encode() + b"\r\n")
            os.replace(script + ".new", script)
            time.sleep(1.0)
            self.assertFalse(frame.asks(session))
            come_back(session, wid)
            frame.answer(session, "alt+r")  # Reload
            glyphs.wait_for_coloured_line(session, wid, before, glyphs.EVERY_CLASS)

            # Changed again, in place (the watch followed the replace); Keep leaves the
            # document as it was, and its next Save asks.
            leave_for(session, other)
            write(script, b"third\r\n")
            time.sleep(1.0)
            come_back(session, wid)
            frame.answer(session, "alt+k")  # Keep
            session.activate(wid)
            session.key("ctrl+s")
            frame.answer(session, "Escape")
            with open(script, "rb") as f:
                self.assertEqual(f.read(), b"third\r\n")
            # Told once: activating the frame again asks nothing more.
            session.activate(other)
            session.activate(wid)
            time.sleep(1.0)
            self.assertFalse(frame.asks(session))

    def test_same_file_in_two_windows_second_save_asks(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            wid, script = frame.start_on_script(session, "two.cs", b"shared;\r\n")
            session.key("ctrl+End")
            session.type("first")
            frame.open_script(session, script)
            session.key("ctrl+End")
            session.type("second")
            # Back in the first window, its Save writes at once.
            session.key("ctrl+F6")
            time.sleep(0.5)
            session.key("ctrl+s")
            frame.wait_file(script, b"shared;\r\nfirst")
            # The second window is told of the change once typing has paused; it keeps
            # its text, and its Save asks instead of undoing the first one's.
            session.key("ctrl+F6")
            frame.answer(session, "alt+k")  # Keep mine
            session.activate(wid)
            session.key("ctrl+s")
            frame.answer(session, "Escape")
            with open(script, "rb") as f:
                self.assertEqual(f.read(), b"shared;\r\nfirst")

    def test_the_limit_on_watches_gives_a_note_not_a_failure(self):
        # A user namespace of its own has its own limit, so the machine's stays as it is.
        if subprocess.run(["unshare", "-U", "-r", "sh", "-c",
                           "echo 1 > /proc/sys/user/max_inotify_watches"],
                          capture_output=True).returncode != 0:
            self.skipTest("no user namespaces here to lower the limit in")
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            scripts = [session.path("work", f"s{i}.cs") for i in range(4)]
            for path in scripts:
                write(path, b"kept;\r\n")
            session.app = session._spawn(
                ["unshare", "-U", "-r", "sh", "-c",
                 'echo 2 > /proc/sys/user/max_inotify_watches && exec "$0" "$@"',
                 session.binary] + scripts, env=session.env, cwd=session.path("work"),
                name="tintpad")
            wid = session.wait_window(frame.FRAME_TITLE)
            session.activate(wid)
            # All four open; the status panel says that some files are not watched, and a
            # change to one of them is still caught by Save.
            image = xsession.wait_until(
                lambda: (lambda i: i if status_text_width(i) > i.width // 2 else None)(
                    session.screenshot(wid)), what="the note in the status panel")
            self.assertIsNone(session.app.poll(), session.app_log())
            write(scripts[3], b"their change;\r\n")
            session.type("mine")
            session.key("ctrl+s")
            frame.answer(session, "Escape")
            with open(scripts[3], "rb") as f:
                self.assertEqual(f.read(), b"their change;\r\n")


def status_text_width(image):
    """How far right the text of the status bar's first panel reaches, in pixels: the last
    column with dark pixels in the bottom rows of the frame, left of the date panel."""
    right = 0
    for y in range(image.height - 18, image.height - 4):
        for x in range(image.width):
            r, g, b = image.pixel(x, y)
            if r + g + b < 200:
                right = max(right, x) if x < image.width - 200 else right
    return right


if __name__ == "__main__":
    unittest.main()
