// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/ColourValue.h"

#include <vector>

// The colours a document names (\colortbl), by number from 0. There is no limit on their
// number: each entry takes at least a byte of markup, and what is written as \cfN for any
// N is read back.
class RtfColourTable
{
public:
    enum Component { Red, Green, Blue };
    void setComponent(Component which, int value);
    // The entry being defined ends (at its semicolon).
    void commit();

    // The colour of entry n, or fallback for an empty entry or one the table lacks.
    ColourValue colour(long long n, ColourValue fallback) const;

private:
    // A colour, with kDefined set unless the entry is empty: four bytes an entry, as the
    // table may be as long as the markup.
    static constexpr ColourValue kDefined = 0x1000000;
    std::vector<ColourValue> m_entries;
    int m_rgb[3] = {0, 0, 0};
    bool m_defined = false;
};
