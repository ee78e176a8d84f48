# SPDX-License-Identifier: GPL-3.0-or-later
"""The colour table the end-to-end tests run with.

Every glyph colour has one channel at 255 and the others at 0, 128 or 255, and the
background is dark blue, so the colours point in clearly different directions from the
background: a pixel that is mostly one class colour over the background (the core or the
anti-aliased edge of a glyph) was drawn in that colour and no other.
"""

# Lines 2 to 17 of colors.stg, in order: the character and its colour (red, green, blue).
CLASSES = [
    ("/", (255, 0, 0)),
    (";", (0, 255, 0)),
    ("(", (0, 0, 255)),
    (")", (255, 255, 0)),
    (":", (255, 0, 255)),
    ("{", (0, 255, 255)),
    ("}", (255, 128, 0)),
    ("[", (255, 0, 128)),
    ("]", (128, 255, 0)),
    ("=", (0, 255, 128)),
    ("+", (128, 0, 255)),
    ("-", (0, 128, 255)),
    ("%", (255, 128, 128)),
    ("$", (128, 255, 128)),
    ("!", (128, 128, 255)),
    ("other", (255, 255, 128)),
]
BACKGROUND = (0, 0, 64)
COLOUR = dict(CLASSES)


def colour_of(ch):
    return COLOUR.get(ch, COLOUR["other"])


def colour_number(rgb):
    r, g, b = rgb
    return "&H%06X&" % (b << 16 | g << 8 | r)


def colors_stg():
    """The text of the table, with CR LF line ends."""
    lines = ["Tintpad end-to-end colour table"]
    lines += [f"{colour_number(rgb)} {ch}" for ch, rgb in CLASSES]
    lines += ["background follows", colour_number(BACKGROUND)]
    return "\r\n".join(lines) + "\r\n"
