# SPDX-License-Identifier: GPL-3.0-or-later
"""What a person does with the main frame, in keys: start it, give commands, close it."""
import xsession

FRAME_TITLE = r"^Tintpad( - \[.*\])?$"
TWIPS_PER_PIXEL = 1440 // xsession.DPI


def start(session):
    """Starts the program and waits for its frame; returns the frame's window id."""
    session.start()
    wid = session.wait_window(FRAME_TITLE)
    if "_NET_WM_WINDOW_TYPE_DIALOG" in session.window_type(wid):
        raise AssertionError("a message box came up instead of the frame:\n" + session.app_log())
    session.activate(wid)
    return wid


def menu(session, menu_key, entry_key):
    """Opens a menu with its access key (Alt+F) and picks an entry by its access key."""
    session.key(f"alt+{menu_key}")
    session.key(entry_key)


def exit_program(session):
    menu(session, "f", "x")
    return session.wait_exit()
