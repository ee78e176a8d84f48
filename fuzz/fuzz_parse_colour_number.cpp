// SPDX-License-Identifier: GPL-3.0-or-later
// Colour numbers come straight from a file the user edits by hand: any text must parse
// to a value without crashing, and the value must turn into a colour.
#include "colouring/ParseColourNumber.h"
#include "richtext/ColourValue.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Both readings the program meets: the 8-bit code page and UTF-8.
    const auto *bytes = reinterpret_cast<const char *>(data);
    const QString latin = QString::fromLatin1(bytes, qsizetype(size));
    const QString utf8 = QString::fromUtf8(bytes, qsizetype(size));
    for (const QString &text : {latin, utf8}) {
        const double value = ParseColourNumber(text);
        if (std::isnan(value))
            std::abort(); // the parser never makes NaN: an overflow is infinite, no digit is 0
        const ColourValue colour = colourFromNumber(value);
        if (colour > 0xffffffu)
            std::abort();
        // Dropping blanks, tabs and line feeds first must not change the value.
        QString squeezed = text;
        squeezed.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
        const double again = ParseColourNumber(squeezed);
        if (!(again == value || (std::isnan(again) && std::isnan(value))))
            std::abort();
    }
    return 0;
}
