// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/GetColors.h"

#include <array>

namespace GetColors {

void fillFrom(const QStringList &items)
{
    const std::array<QString *, 16> classSlots{
        &SlashColor,       &SemicolonColor,    &OpenParenColor, &CloseParenColor,
        &ColonColor,       &OpenBraceColor,    &CloseBraceColor, &OpenBracketColor,
        &CloseBracketColor, &EqualsColor,      &PlusColor,      &MinusColor,
        &PercentColor,     &DollarColor,       &BangColor,      &OtherColor};
    for (int i = 0; i < int(classSlots.size()); ++i)
        *classSlots[i] = items.value(i + 1);
    // The background is item 18; item 17, like item 0, is free text.
    BackgroundColor = items.value(18);
}

} // namespace GetColors
