# SPDX-License-Identifier: GPL-3.0-or-later
"""A real input method for one xsession.Session: ibus with its simple (compose) engine,
whose dead keys show what is being composed until the next key completes it."""
import glob
import os
import subprocess

import a11ybus
import xsession

TOOLS = ("/usr/bin/ibus-daemon", "/usr/bin/ibus", "/usr/libexec/ibus-memconf",
         "/usr/libexec/ibus-engine-simple")


def available():
    """Why ibus cannot run here, or None when it can."""
    for tool in TOOLS:
        if not os.access(tool, os.X_OK):
            return f"{tool} is missing (ibus)"
    return None


def start(session):
    """Starts ibus on the session's display with a bus and configuration of its own (under
    the session's folders) and the US keyboard engine; the program started afterwards
    takes its keys through it."""
    a11ybus.start_session_bus(session)
    session._spawn(["ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                    "--config=/usr/libexec/ibus-memconf", "--cache=none"],
                   env=session.env, name="ibus-daemon")
    [address_file] = xsession.wait_until(
        lambda: glob.glob(session.path("config", "ibus", "bus", "*")),
        what="ibus to publish its address")
    # Named outright, so neither side depends on finding the machine's id the same way.
    session.env["IBUS_ADDRESS_FILE"] = address_file
    with open(address_file) as f:
        for line in f:
            if line.startswith("IBUS_ADDRESS="):
                session.env["IBUS_ADDRESS"] = line.split("=", 1)[1].strip()

    def engine_set():
        subprocess.run(["ibus", "engine", "xkb:us::eng"], env=session.env, capture_output=True,
                       timeout=10)
        current = subprocess.run(["ibus", "engine"], env=session.env, capture_output=True,
                                 timeout=10).stdout.decode().strip()
        return current == "xkb:us::eng"
    xsession.wait_until(engine_set, what="ibus to take the US keyboard engine")
    session.env["QT_IM_MODULE"] = "ibus"
