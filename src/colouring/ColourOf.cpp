// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/ColourOf.h"

#include "colouring/GetColors.h"
#include "colouring/ParseColourNumber.h"

// Finds a character's colour slot by a linear search of kClassSlots, falling back to OtherColor,
// and builds the same mapping as a 256-entry table of parsed colours.
const QString &ColourOf(quint16 code)
{
    for (const GetColors::ClassSlot &entry : GetColors::kClassSlots)
        if (code == quint16(uchar(entry.character)))
            return *entry.slot;
    return GetColors::OtherColor;
}

std::array<ColourValue, 256> colourOfEveryByte()
{
    const ColourValue other = colourFromNumber(ParseColourNumber(GetColors::OtherColor));
    std::array<ColourValue, 256> table;
    // With the fallback everywhere first, the loop overwrites only the listed characters.
    table.fill(other);
    for (const GetColors::ClassSlot &entry : GetColors::kClassSlots)
        table[uchar(entry.character)] = colourFromNumber(ParseColourNumber(*entry.slot));
    return table;
}
