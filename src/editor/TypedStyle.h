// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/ColourValue.h"

#include <optional>

// The style of the text typed or inserted next at one position, set by a recolouring with
// nothing selected (and by one with a selection, for text typed over it), and the colour
// that text is to show over the style when the style lacks it (styles ran short). Any edit
// uses it up or leaves it behind.
class TypedStyle
{
public:
    void set(int style, int bytePos, std::optional<ColourValue> colour)
    {
        m_style = style, m_pos = bytePos, m_colour = colour;
    }
    // The style waiting for text typed at bytePos, or -1.
    int at(int bytePos) const { return m_pos == bytePos ? m_style : -1; }
    // The colour text typed at bytePos is to show over the waiting style, if any.
    std::optional<ColourValue> colourAt(int bytePos) const
    {
        return at(bytePos) >= 0 ? m_colour : std::nullopt;
    }
    // The waiting style wherever it waits, or -1.
    int style() const { return m_style; }
    void clear() { m_style = -1; }

private:
    int m_style = -1;
    int m_pos = -1;
    std::optional<ColourValue> m_colour;
};
