# SPDX-License-Identifier: GPL-3.0-or-later
"""What a person does with the main frame, in keys: start it, give commands, close it."""
import os

import xsession

FRAME_TITLE = r"^Tintpad( - \[.*\])?$"
TWIPS_PER_PIXEL = 1440 // xsession.DPI


def start(session, *arguments):
    """Starts the program with arguments and waits for its frame; returns the frame's
    window id."""
    session.start(*arguments)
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


def question(session):
    """The program's message box (titled as the frame is, but a dialog), once it is up."""
    def found():
        for wid in session.find_windows("^Tintpad$", session.app.pid):
            if "_NET_WM_WINDOW_TYPE_DIALOG" in session.window_type(wid):
                return wid
        return None
    return xsession.wait_until(found, what="the question")


def asks(session):
    """Whether one of the program's message boxes is up."""
    return any("_NET_WM_WINDOW_TYPE_DIALOG" in session.window_type(w)
               for w in session.find_windows("^Tintpad$", session.app.pid))


def no_question(session):
    xsession.wait_until(lambda: not asks(session), what="the question to go")


def answer(session, *keys, gone=True):
    """Waits for the program's question and answers it with keys; then, unless told the
    answer brings up something else first, waits until it is gone."""
    box = question(session)
    session.activate(box)
    session.key(*keys)
    if gone:
        no_question(session)


def choose_file(session, title, path):
    """Types the full path into the file dialog's name field and accepts it."""
    dialog = session.wait_window(f"^{title}$")
    session.activate(dialog)
    session.type(path)
    session.key("Return")
    session.wait_no_window(f"^{title}$")


def cancel_dialog(session, title):
    """Escape in the program's dialog of that title, once it is up; waits until it is gone."""
    dialog = session.wait_window(f"^{title}$")
    session.activate(dialog)
    session.key("Escape")
    session.wait_no_window(f"^{title}$")


def open_script(session, path):
    """File > Open, through the real file dialog."""
    menu(session, "f", "o")
    choose_file(session, "Open", path)


def start_on_script(session, name, content):
    """Writes content (bytes) to work/name, starts the program and opens that script through
    File > Open. The frame's window id and the script's path."""
    path = session.path("work", name)
    with open(path, "wb") as f:
        f.write(content)
    wid = start(session)
    open_script(session, path)
    return wid, path


def wait_file(path, content):
    """Waits until the file holds content; the error tells what it holds instead."""
    held = []

    def written():
        if os.path.exists(path):
            with open(path, "rb") as f:
                held[:] = [f.read()]
            return held[0] == content
        return False
    try:
        xsession.wait_until(written, what=f"{path} to hold {content!r}")
    except AssertionError as error:
        raise AssertionError(f"{error}; it holds {held[0] if held else 'nothing'!r}") from None
