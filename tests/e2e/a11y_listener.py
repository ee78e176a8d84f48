# SPDX-License-Identifier: GPL-3.0-or-later
"""A screen-reader client on the accessibility bus, for a11ybus.Listener: prints one JSON
line per event of the kinds named on the command line, and answers questions read from
standard input ({"ask": "tree"}) with the program's accessibility tree."""
import json
import sys

import pyatspi
from gi.repository import GLib

MAX_NODES = 3000


def say(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def on_event(event):
    source = event.source
    try:
        role, name = source.getRoleName(), source.name
    except Exception:  # the object went away meanwhile
        role, name = "", ""
    data = event.any_data
    say({"event": event.type, "offset": event.detail1, "length": event.detail2,
         "text": data if isinstance(data, str) else None, "role": role, "name": name})


def node(accessible, depth, budget):
    budget[0] -= 1
    states = accessible.getState()
    out = {"role": accessible.getRoleName(), "name": accessible.name,
           "showing": states.contains(pyatspi.STATE_SHOWING), "children": []}
    if accessible.getRoleName() == "text":
        try:
            text = accessible.queryText()
            out["text"] = text.getText(0, -1)
        except NotImplementedError:
            pass
    if depth < 16:
        for i in range(accessible.childCount):
            if budget[0] <= 0:
                break
            child = accessible.getChildAtIndex(i)
            if child is not None:
                out["children"].append(node(child, depth + 1, budget))
    return out


def tree():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and "tintpad" in (app.name or "").lower():
            return node(app, 0, [MAX_NODES])
    return None


def on_input(source, condition):
    line = sys.stdin.readline()
    if not line:
        pyatspi.Registry.stop()
        return False
    question = json.loads(line)
    try:
        if question["ask"] == "tree":
            answer = tree()
        else:
            answer = {"error": "unknown question"}
    except Exception as error:  # told to the test, which fails with it
        answer = {"error": repr(error)}
    say({"answer": answer})
    return True


def main():
    pyatspi.Registry.registerEventListener(on_event, *sys.argv[1:])
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    GLib.idle_add(lambda: say({"ready": True}) and False)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
