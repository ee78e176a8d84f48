// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Twips.h"

#include <algorithm>

int twipsPerPixel(int dpi)
{
    // Adding 0.5 rounds to nearest: 220 dpi gives 7.
    return std::max(1, int(1440.0 / std::max(1, dpi) + 0.5));
}
