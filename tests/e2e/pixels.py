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

    def positions_of(self, colour):
        """The (x, y) of every pixel that has exactly this colour."""
        needle, rgb, width, found = bytes(colour), self.rgb, self.width, set()
        i = rgb.find(needle)
        while i >= 0:
            if i % 3 == 0:
                found.add(((i // 3) % width, i // 3 // width))
                i = rgb.find(needle, i + 3)
            else:
                i = rgb.find(needle, i + 1)
        return found


def new_pixels(before, after, colour):
    """The pixels that have this colour in after and did not have it in before."""
    return after.positions_of(colour) - before.positions_of(colour)

def hex_colour(colour):
    return "#%02x%02x%02x" % colour
