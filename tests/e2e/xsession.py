# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X desktop for one test: Xvfb on a free display, openbox, and the program.

Everything is started in its own process group with a parent-death signal, and stopped
in close(), so nothing outlives the test even when it fails or is killed by CTest.
"""
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

import pixels

PR_SET_PDEATHSIG = 1
SCREEN = (1280, 1024)
DPI = 96


def _die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    os.setsid()


def _term_to_exit(signum, frame):
    raise SystemExit(128 + signum)


signal.signal(signal.SIGTERM, _term_to_exit)
signal.signal(signal.SIGHUP, _term_to_exit)


def wait_until(condition, timeout=20.0, interval=0.1, what="condition"):
    """Polls condition() until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class Session:
    def __init__(self, binary=None, colours=None, screen=SCREEN):
        """binary: the program to copy into a folder of its own, beside colors.stg with the
        text colours (no such file when None); screen: the screen's size in pixels."""
        self.screen = screen
        self.tmp = tempfile.mkdtemp(prefix="tintpad-e2e-")
        self.procs = []
        self.logs = []
        self.app = None
        for sub in ("app", "config", "home", "runtime", "cache", "work"):
            os.makedirs(self.path(sub), mode=0o700)
        self.binary = self.path("app", "tintpad")
        if binary:
            shutil.copy2(binary, self.binary)
        if colours is not None:
            with open(self.path("app", "colors.stg"), "w", newline="") as f:
                f.write(colours)
        try:
            self._start_x()
        except BaseException:
            self.close()
            raise

    def path(self, *parts):
        return os.path.join(self.tmp, *parts)

    @property
    def settings_file(self):
        return self.path("config", "Tintpad", "Tintpad.conf")

    # processes -------------------------------------------------------------------

    def _spawn(self, argv, env=None, cwd=None, name=None, stdin=None, pass_fds=()):
        log = open(self.path(f"{name or os.path.basename(argv[0])}-{len(self.procs)}.log"), "wb")
        self.logs.append(log)
        proc = subprocess.Popen(argv, env=env, cwd=cwd, stdin=stdin or subprocess.DEVNULL,
                                stdout=log, stderr=subprocess.STDOUT,
                                pass_fds=pass_fds, preexec_fn=_die_with_parent)
        self.procs.append(proc)
        return proc

    def spawn_reporting(self, argv_with, name, what, env=None):
        """Starts a program that writes one line to a descriptor it is given (its display,
        its address); argv_with(fd) is its command line. Returns the line, stripped."""
        read_end, write_end = os.pipe()
        try:
            self._spawn(argv_with(write_end), env=env, name=name, pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            line = b""
            while not line.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], 20)
                chunk = os.read(read_end, 256) if ready else b""
                if not chunk:
                    raise RuntimeError(f"{name} did not report {what}; see its log in {self.tmp}")
                line += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        return line.decode().strip()

    def _start_x(self):
        self.display = ":" + self.spawn_reporting(
            lambda fd: ["Xvfb", "-displayfd", str(fd), "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
                        "-dpi", str(DPI), "-nolisten", "tcp", "-noreset"],
            "Xvfb", "a display")
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display,
            "HOME": self.path("home"),
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "XDG_CACHE_HOME": self.path("cache"),
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        }
        self._spawn(["openbox", "--sm-disable"], env=self.env)
        wait_until(lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                 check=False),
                   what="openbox to manage the screen")

    def start(self, *arguments, binary=None):
        """Starts the program (the private copy unless another path is given) with
        arguments, in the session's work folder."""
        self.app = self._spawn([binary or self.binary, *arguments], env=self.env, cwd=self.path("work"),
                               name="tintpad")
        return self.app

    def wait_exit(self, timeout=20.0):
        wait_until(lambda: self.app.poll() is not None, timeout, what="the program to end")
        return self.app.returncode

    def app_log(self):
        for log in reversed(self.logs):  # the latest run
            if os.path.basename(log.name).startswith("tintpad-"):
                log.flush()
                with open(log.name, "rb") as f:
                    return f.read().decode(errors="replace")
        return ""

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait()
        for log in self.logs:
            log.close()
        if os.environ.get("TINTPAD_E2E_KEEP"):
            print("kept", self.tmp)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # X tools ---------------------------------------------------------------------

    def x(self, *argv, check=True, input=None):
        """Runs an X client on this display; returns its standard output."""
        result = subprocess.run(argv, env=self.env, input=input, capture_output=True,
                                timeout=30, preexec_fn=_die_with_parent)
        if check and result.returncode != 0:
            raise RuntimeError(f"{argv} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")

    def find_windows(self, title_regex, pid=None):
        argv = ["xdotool", "search", "--all", "--onlyvisible", "--name", title_regex]
        if pid is not None:
            argv[3:3] = ["--pid", str(pid)]
        return [int(w) for w in self.x(*argv, check=False).split()]

    def wait_window(self, title_regex, timeout=20.0, pid=None):
        """Waits for a visible window of the program whose title matches; returns its id."""
        pid = self.app.pid if pid is None and self.app else pid

        def found():
            if self.app is not None and self.app.poll() is not None:
                raise AssertionError(f"the program ended ({self.app.returncode}) while waiting "
                                     f"for a window /{title_regex}/:\n{self.app_log()}")
            windows = self.find_windows(title_regex, pid)
            return windows[-1] if windows else None
        return wait_until(found, timeout, what=f"a window titled /{title_regex}/")

    def wait_no_window(self, title_regex, timeout=20.0):
        wait_until(lambda: not self.find_windows(title_regex, self.app.pid), timeout,
                   what=f"no window titled /{title_regex}/")

    def title(self, wid):
        return self.x("xdotool", "getwindowname", str(wid)).rstrip("\n")

    def window_type(self, wid):
        return self.x("xprop", "-id", str(wid), "_NET_WM_WINDOW_TYPE", check=False)

    def client_geometry(self, wid):
        """The window's own rectangle on the screen, without decorations."""
        info = self.x("xwininfo", "-id", str(wid))
        return tuple(int(re.search(pattern + r":\s+(-?\d+)", info).group(1)) for pattern in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def geometry(self, wid):
        """The window's outer rectangle (decorations included) as (left, top, width, height)."""
        left, top, width, height = self.client_geometry(wid)
        extents = self.x("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS", check=False)
        match = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", extents)
        fl, fr, ft, fb = (int(v) for v in match.groups()) if match else (0, 0, 0, 0)
        return (left - fl, top - ft, width + fl + fr, height + ft + fb)

    def activate(self, wid):
        self.x("xdotool", "windowactivate", "--sync", str(wid))
        wait_until(lambda: self.x("xdotool", "getactivewindow", check=False).strip() == str(wid),
                   what="the window to become active")
        # Keep the pointer off the window, so no tool tip or hover colour shows up.
        self.x("xdotool", "mousemove", str(self.screen[0] - 1), str(self.screen[1] - 1))

    def key(self, *keys):
        self.x("xdotool", "key", "--delay", "60", *keys)

    def type(self, text):
        self.x("xdotool", "type", "--delay", "40", text)

    # clipboard -------------------------------------------------------------------

    def clipboard(self):
        return self.x("xclip", "-o", "-selection", "clipboard", check=False)

    def set_clipboard(self, text):
        """Owns the clipboard with text until another client takes it or the test ends."""
        owner = self._spawn(["xclip", "-i", "-selection", "clipboard", "-quiet"], env=self.env,
                            stdin=subprocess.PIPE, name="xclip")
        owner.stdin.write(text.encode())
        owner.stdin.close()
        wait_until(lambda: self.clipboard() == text, what="xclip to own the clipboard")

    # screen ----------------------------------------------------------------------

    def screenshot(self, wid=None):
        """The window's contents (or the whole screen) as a pixels.Image."""
        data = subprocess.run(["import", "-window", str(wid) if wid else "root", "-depth", "8",
                               "ppm:-"],
                              env=self.env, capture_output=True, check=True, timeout=30,
                              preexec_fn=_die_with_parent).stdout
        return pixels.Image.from_ppm(data)


def binary_under_test():
    """The built program, as CTest hands it over."""
    binary = os.environ.get("TINTPAD_BINARY")
    if not binary or not os.access(binary, os.X_OK):
        raise SystemExit("TINTPAD_BINARY must name the built tintpad executable")
    return binary
