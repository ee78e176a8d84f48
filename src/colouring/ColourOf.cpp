// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/ColourOf.h"

#include "colouring/GetColors.h"
#include "colouring/ParseColourNumber.h"

const QString &ColourOf(quint16 code)
{
    using namespace GetColors;
    switch (code) {
    case '/': return SlashColor;
    case ';': return SemicolonColor;
    case '(': return OpenParenColor;
    case ')': return CloseParenColor;
    case ':': return ColonColor;
    case '{': return OpenBraceColor;
    case '}': return CloseBraceColor;
    case '[': return OpenBracketColor;
    case ']': return CloseBracketColor;
    case '=': return EqualsColor;
    case '+': return PlusColor;
    case '-': return MinusColor;
    case '%': return PercentColor;
    case '$': return DollarColor;
    case '!': return BangColor;
    default: return OtherColor;
    }
}

std::array<ColourValue, 256> colourOfEveryByte()
{
    const ColourValue other = colourFromNumber(ParseColourNumber(GetColors::OtherColor));
    std::array<ColourValue, 256> table;
    table.fill(other);
    for (char c : QByteArrayView("/;():{}[]=+-%$!"))
        table[uchar(c)] = colourFromNumber(ParseColourNumber(ColourOf(uchar(c))));
    return table;
}
