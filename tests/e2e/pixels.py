# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots as RGB pixel arrays, and the few questions the tests ask of them."""
from collections import Counter


class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def from_ppm(cls, data):
        # P6 header: magic, width, height, maxval, each followed by white space.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"not an 8-bit PPM: {fields}")
        width, height = int(fields[1]), int(fields[2])
        rgb = data[pos + 1:pos + 1 + width * height * 3]
        return cls(width, height, rgb)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def counts(self):
        """How many pixels there are of each colour."""
        rgb = self.rgb
        return Counter(zip(rgb[0::3], rgb[1::3], rgb[2::3]))


def changed_pixels(before, after):
    """The (x, y) of every pixel that differs between two images of the same window."""
    width, row = after.width, after.width * 3
    changed = []
    for y in range(min(before.height, after.height)):
        a, b = before.rgb[y * row:(y + 1) * row], after.rgb[y * row:(y + 1) * row]
        if a != b:
            changed += [(x, y) for x in range(width) if a[x * 3:x * 3 + 3] != b[x * 3:x * 3 + 3]]
    return changed


def blend_weight(pixel, colour, background, tolerance=12):
    """How much of colour, over background, makes up pixel (1 for the colour itself, 0 for
    the background), or None when pixel is no such blend: the edges of an anti-aliased
    glyph are blends of its colour and the background."""
    d = [c - b for c, b in zip(colour, background)]
    p = [c - b for c, b in zip(pixel, background)]
    t = sum(x * y for x, y in zip(d, p)) / sum(x * x for x in d)
    residual = max(abs(y - t * x) for x, y in zip(d, p))
    return t if residual <= tolerance else None


def new_pixels(before, after, colours, background, strength=0.6):
    """For each colour: the pixels that changed between before and after and are now
    mostly that colour over background."""
    found = {colour: set() for colour in colours}
    for x, y in changed_pixels(before, after):
        pixel = after.pixel(x, y)
        for colour in colours:
            t = blend_weight(pixel, colour, background)
            if t is not None and t >= strength:
                found[colour].add((x, y))
    return found

def hex_colour(colour):
    return "#%02x%02x%02x" % colour
