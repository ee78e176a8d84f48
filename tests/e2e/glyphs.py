# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that characters on screen are drawn in the colours of their classes."""
import statistics

import frame
import palette
import pixels
import xsession

# One character of each class, in the order of the colour table, "x" for the rest.
EVERY_CLASS = "".join(ch for ch, _ in palette.CLASSES[:-1]) + "x"
MIN_GLYPH_PIXELS = 3


def wait_for_background(session, wid, minimum=20000):
    """Waits until a document shows the table's background; returns that screenshot."""
    def shown():
        image = session.screenshot(wid)
        return image if image.counts()[palette.BACKGROUND] >= minimum else None
    return xsession.wait_until(shown, what="a document painted in the table's background")


def class_columns(before, after, text):
    """For each character of text: the median x of the new pixels in its class colour,
    or None when there are too few of them."""
    colours = {ch: palette.colour_of(ch) for ch in text}
    found = pixels.new_pixels(before, after, set(colours.values()), palette.BACKGROUND)
    return {ch: statistics.median(x for x, _ in found[colour])
            if len(found[colour]) >= MIN_GLYPH_PIXELS else None
            for ch, colour in colours.items()}

def wait_for_coloured_line(session, wid, before, text):
    """Waits until each character of text (one of each colour) shows up in its class colour,
    left to right in the order of text; fails naming the characters that do not."""
    last = {}

    def drawn():
        last.clear()
        last.update(class_columns(before, session.screenshot(wid), text))
        xs = [last[ch] for ch in text]
        return None not in xs and all(a < b for a, b in zip(xs, xs[1:]))
    try:
        xsession.wait_until(drawn, timeout=15, what="the coloured characters")
    except AssertionError:
        report = ", ".join(f"{ch!r} {pixels.hex_colour(palette.colour_of(ch))}: "
                           f"{'missing' if x is None else f'x={x:.0f}'}" for ch, x in last.items())
        raise AssertionError(f"characters not in their class colours, in order: {report}")


# A script of one line holding every class.
EVERY_CLASS_SCRIPT = (EVERY_CLASS + "\r\n").encode()


def start_on_every_class(session):
    """Starts the program and opens work/sample.cs, holding EVERY_CLASS_SCRIPT, through
    File > Open, until it shows coloured. The frame's window id and the script's path."""
    script = session.path("work", "sample.cs")
    with open(script, "wb") as f:
        f.write(EVERY_CLASS_SCRIPT)
    wid = frame.start(session)
    open_coloured(session, wid, script)
    return wid, script


def open_coloured(session, wid, path, text=EVERY_CLASS):
    """File > Open of a script whose first line is text, then waits until that line shows
    in its classes' colours."""
    before = session.screenshot(wid)
    frame.open_script(session, path)
    wait_for_coloured_line(session, wid, before, text)
