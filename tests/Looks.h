// SPDX-License-Identifier: GPL-3.0-or-later
// A character look in one call, for tables of runs and records.
#pragma once

#include "richtext/CharFormat.h"

namespace looks {

// The default face (bold Courier New, 12 points) unless told otherwise.
inline CharFormat look(ColourValue colour, bool bold = true, bool italic = false,
                       bool underline = false, int points = 12)
{
    CharFormat f;
    f.colour = colour;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.pointSize = points;
    return f;
}

} // namespace looks
