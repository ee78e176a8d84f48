// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The style of the text typed or inserted next at one position, set by a recolouring with
// nothing selected (and by one with a selection, for text typed over it). Any edit uses it
// up or leaves it behind.
class TypedStyle
{
public:
    void set(int style, int bytePos) { m_style = style, m_pos = bytePos; }
    // The style waiting for text typed at bytePos, or -1.
    int at(int bytePos) const { return m_pos == bytePos ? m_style : -1; }
    // The waiting style wherever it waits, or -1.
    int style() const { return m_style; }
    void clear() { m_style = -1; }

private:
    int m_style = -1;
    int m_pos = -1;
};
