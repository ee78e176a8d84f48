// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"

#include <array>

class RtfColourTable;
class RtfFontTable;
class RtfOutput;

// Turns what the markup says of the text (a colour and a font by table number, a size in
// half points, the faces) into a look of the output. A script's markup switches among a
// few looks all the time, so the last ones are remembered until a table entry changes.
class RtfLooks
{
public:
    struct Key
    {
        int colour; // -1: none given
        int font;
        int halfPoints;
        bool bold, italic, underline;
        friend bool operator==(const Key &, const Key &) = default;
    };

    // base gives the colour of text that names none and the font of fonts not named.
    RtfLooks(const CharFormat &base, const RtfFontTable &fonts, const RtfColourTable &colours,
             RtfOutput &out);

    // The output's number for the look.
    int number(const Key &key);
    // A table entry changed: looks made so far may no longer be what a key gives.
    void forget();

private:
    struct Cached
    {
        Key key{};
        int number = -1;
    };
    const CharFormat m_base;
    const RtfFontTable &m_fonts;
    const RtfColourTable &m_colours;
    RtfOutput &m_out;
    std::array<Cached, 64> m_cache{};
};
