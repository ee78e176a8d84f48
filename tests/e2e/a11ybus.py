# SPDX-License-Identifier: GPL-3.0-or-later
"""A private D-Bus session bus and accessibility bus for one xsession.Session, and a
screen-reader client (pyatspi, in a process of its own) that reports what it hears.

The CI has no session bus: the test starts its own dbus-daemon and at-spi-bus-launcher,
in the session's process groups, so they end with it.
"""
import json
import os
import select
import subprocess
import sys
import time

import xsession

LISTENER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "a11y_listener.py")
# pyatspi comes as a Debian package, for the system's Python (not one the tests may run in).
CLIENT_PYTHON = "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable


def available():
    """Why the accessibility stack cannot run here, or None when it can."""
    for tool in ("/usr/bin/dbus-daemon", "/usr/libexec/at-spi-bus-launcher",
                 "/usr/libexec/at-spi2-registryd"):
        if not os.access(tool, os.X_OK):
            return f"{tool} is missing (at-spi2-core, dbus-daemon)"
    probe = subprocess.run([CLIENT_PYTHON, "-c", "import pyatspi"], capture_output=True)
    if probe.returncode != 0:
        return "pyatspi is missing (python3-pyatspi)"
    return None


def start(session):
    """Starts the buses; afterwards session.env reaches them, and the program started
    from it talks to the accessibility bus."""
    start_session_bus(session)
    session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    session.env["NO_AT_BRIDGE"] = "0"
    session._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   env=session.env, name="at-spi-bus-launcher")
    xsession.wait_until(lambda: "org.a11y.Bus" in _names(session), what="the accessibility bus")


def start_session_bus(session):
    """Starts a D-Bus session bus of the session's own and puts its address in session.env."""
    session.env["DBUS_SESSION_BUS_ADDRESS"] = session.spawn_reporting(
        lambda fd: ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                    f"--address=unix:dir={session.path('runtime')}", f"--print-address={fd}"],
        "dbus-daemon", "its address", env=session.env)


def _names(session):
    result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
                            env=session.env, capture_output=True, timeout=10)
    return result.stdout.decode(errors="replace")


class Listener:
    """The client: a pyatspi process that prints one JSON line per event it hears, and
    answers questions about the program's accessibility tree."""

    def __init__(self, session, events=("object:text-changed:insert",
                                        "object:text-changed:delete")):
        self.proc = self._spawn(session, events)
        self._pending = b""
        self.lines = []
        self._ready()

    def _spawn(self, session, events):
        proc = subprocess.Popen([CLIENT_PYTHON, LISTENER, *events], env=session.env,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=open(session.path("listener.log"), "wb"),
                                preexec_fn=xsession._die_with_parent)
        session.procs.append(proc)
        return proc

    def _read(self, timeout):
        """The next message, or None after timeout seconds without one."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self._pending:
            ready, _, _ = select.select([self.proc.stdout], [], [],
                                        max(0.0, deadline - time.monotonic()))
            if not ready:
                return None
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise AssertionError("the accessibility client ended")
            self._pending += chunk
        line, self._pending = self._pending.split(b"\n", 1)
        return json.loads(line)

    def _ready(self):
        message = self._read(30)
        if not message or message.get("ready") is not True:
            raise AssertionError(f"the accessibility client did not start: {message}")

    def ask(self, question, **arguments):
        """Sends a question ("tree", "editor"); returns its answer."""
        self.proc.stdin.write((json.dumps({"ask": question, **arguments}) + "\n").encode())
        self.proc.stdin.flush()
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            message = self._read(deadline - time.monotonic())
            if message is None:
                break
            if "answer" in message:
                return message["answer"]
            self.lines.append(message)
        raise AssertionError(f"no answer to {question}")

    def events(self, count, timeout=20.0):
        """Waits until count events were heard; returns all heard so far."""
        deadline = time.monotonic() + timeout
        while len(self.lines) < count and time.monotonic() < deadline:
            message = self._read(max(0.0, deadline - time.monotonic()))
            if message is not None and "event" in message:
                self.lines.append(message)
        return list(self.lines)

    def settle(self, quiet=1.0):
        """Collects events until none came for quiet seconds; returns all heard so far."""
        while True:
            message = self._read(quiet)
            if message is None:
                return list(self.lines)
            if "event" in message:
                self.lines.append(message)
