// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/ColourValue.h"

#include <cmath>
#include <cstdint>

// Turns a floating-point number into a colour. The range is checked before the cast, which would
// be undefined outside it; -1 gives 0x00ffffff.
ColourValue colourFromNumber(double number)
{
    if (!std::isfinite(number))
        return 0;
    const double rounded = std::nearbyint(number); // default rounding mode: ties to even
    if (rounded < double(INT32_MIN) || rounded > double(INT32_MAX))
        return 0;
    const auto whole = static_cast<std::int32_t>(rounded);
    return static_cast<ColourValue>(static_cast<std::uint32_t>(whole) & 0x00ffffffu);
}
