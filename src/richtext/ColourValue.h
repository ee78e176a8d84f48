// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A colour as the program passes it around: 0x00BBGGRR, red in the low byte.
using ColourValue = std::uint32_t;

// Turns a floating-point colour number into a colour: rounded to the nearest integer,
// ties to even. A value that is not finite or lies outside the signed 32-bit range is no
// colour and gives 0 (black); any other value keeps its low 24 bits, so a negative
// number or one with the top byte set still names a colour.
ColourValue colourFromNumber(double number);

inline int redOf(ColourValue c) { return int(c & 0xff); }
inline int greenOf(ColourValue c) { return int((c >> 8) & 0xff); }
inline int blueOf(ColourValue c) { return int((c >> 16) & 0xff); }
inline ColourValue rgbColour(int r, int g, int b)
{
    return ColourValue(r & 0xff) | (ColourValue(g & 0xff) << 8) | (ColourValue(b & 0xff) << 16);
}
