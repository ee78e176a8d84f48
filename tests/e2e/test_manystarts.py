# SPDX-License-Identifier: GPL-3.0-or-later
"""Many starts at once and a command line with bad names: fifty `tintpad fN.cs` started
together while the shown frame is busy (laying out a long line) all hand their file to it,
so there is one frame with each file once; `tintpad /nonexistent/x.cs /tmp a.cs` tells of
both failures in one message and leaves a window for a.cs alone."""
import os
import subprocess
import unittest

import frame
import palette
import xsession
from test_commandline import active_title_bar

BINARY = xsession.binary_under_test()
STARTS = 50
LONG_LINE = 4 << 20


def maximize_active_document(session, wid, attempts=1):
    """Double-clicks the active document's title bar; the frame's title then names it. A
    frame still opening files may miss a click, so it is tried again."""
    for attempt in range(attempts):
        x, y = active_title_bar(session.screenshot(wid))
        left, top, _, _ = session.client_geometry(wid)
        session.x("xdotool", "mousemove", str(left + x), str(top + y), "click", "--repeat", "2", "1")
        try:
            xsession.wait_until(lambda: session.title(wid).startswith("Tintpad - ["),
                                what="a maximized document", timeout=20 if attempt + 1 == attempts else 5)
            break
        except AssertionError:
            if attempt + 1 == attempts:
                raise
    session.x("xdotool", "mousemove", str(xsession.SCREEN[0] - 1), str(xsession.SCREEN[1] - 1))


def document_titles(session, wid, most, wait=5):
    """The frame's titles while Ctrl+F6 walks once round the documents, in order; wait is
    how long a document may take to come up (a long line is laid out again)."""
    titles = [session.title(wid)]
    for _ in range(most):
        before = titles[-1]
        session.key("ctrl+F6")
        try:
            title = xsession.wait_until(lambda: (lambda t: t if t != before else None)(session.title(wid)),
                                        what="the next document", timeout=wait)
        except AssertionError:
            if len(titles) == 1:  # a single document stays where it is
                return titles
            raise
        if title == titles[0]:
            return titles
        titles.append(title)
    raise AssertionError(f"more than {most} documents: {titles}")


class ManyStartsTest(unittest.TestCase):
    def test_fifty_starts_at_once_hand_over_to_one_frame(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            work = session.path("work")
            # A long line keeps the shown frame busy laying it out for seconds: the starts
            # arrive while it cannot run its event loop.
            with open(os.path.join(work, "long.cs"), "wb") as f:
                f.write(b"a;b(" * (LONG_LINE // 4) + b"\r\n")
            names = [f"f{i}.cs" for i in range(1, STARTS + 1)]
            for name in names:
                with open(os.path.join(work, name), "wb") as f:
                    f.write(f"{name};(\r\n".encode())
            running = session._spawn([session.binary, "long.cs"], env=session.env, cwd=work, name="tintpad")
            session.app = running
            wid = session.wait_window(frame.FRAME_TITLE)
            starts = [session._spawn([session.binary, name], env=session.env, cwd=work, name="tintpad")
                      for name in names]
            session.app = running
            # Before, each start waited three seconds for an answer and then showed a frame
            # of its own, which does not end.
            xsession.wait_until(lambda: all(p.poll() is not None for p in starts), 60,
                                what="every later start to end")
            self.assertEqual([p.returncode for p in starts], [0] * STARTS)
            # One frame, the first one; none of the later starts showed a window. (A busy
            # frame may show a progress window of the same title: that is no frame.)
            frames = [w for w in session.find_windows(frame.FRAME_TITLE)
                      if "_NET_WM_WINDOW_TYPE_DIALOG" not in session.window_type(w)]
            self.assertEqual(frames, [wid])
            for p in starts:
                self.assertEqual(session.find_windows(".", p.pid), [])

            # Every file is open in it exactly once.
            session.activate(wid)
            xsession.wait_until(lambda: active_title_bar(session.screenshot(wid))[1] > 0,
                                what="a document in the frame")
            maximize_active_document(session, wid, attempts=8)
            titles = document_titles(session, wid, STARTS + 5, wait=30)
            self.assertEqual(sorted(titles),
                             sorted(f"Tintpad - [{os.path.join(work, n)}]" for n in names + ["long.cs"]))
            self.assertEqual(frame.exit_program(session), 0)

    def test_bad_names_on_the_command_line_get_one_message_and_no_window(self):
        with xsession.Session(BINARY, palette.colors_stg()) as session:
            work = session.path("work")
            with open(os.path.join(work, "a.cs"), "wb") as f:
                f.write(b"a;a;\r\n")
            session.app = session._spawn([session.binary, "/nonexistent/x.cs", "/tmp", "a.cs"], env=session.env,
                                         cwd=work, name="tintpad")

            def windows(dialog):
                return [w for w in session.find_windows(frame.FRAME_TITLE, session.app.pid)
                        if ("_NET_WM_WINDOW_TYPE_DIALOG" in session.window_type(w)) == dialog]

            def boxes():
                return windows(True)
            box = xsession.wait_until(lambda: boxes(), what="the message")
            wid = xsession.wait_until(lambda: windows(False), what="the frame")[0]
            self.assertEqual(len(box), 1)
            shot = session.path("bad-names.png")
            subprocess.run(["import", "-window", "root", shot], env=session.env, check=True, timeout=30)
            if os.environ.get("TINTPAD_E2E_SHOTS"):
                import shutil
                shutil.copy(shot, os.environ["TINTPAD_E2E_SHOTS"])
            session.activate(box[0])
            session.key("Return")
            xsession.wait_until(lambda: not boxes(), what="the message to close")

            # The one window there is holds a.cs: no "Document 2" or "Document 3" for the
            # names that failed.
            session.activate(wid)
            maximize_active_document(session, wid)
            self.assertEqual(document_titles(session, wid, 5), [f"Tintpad - [{os.path.join(work, 'a.cs')}]"])
            self.assertEqual(boxes(), [])
            self.assertEqual(frame.exit_program(session), 0)


if __name__ == "__main__":
    unittest.main()
