// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The seventeen colour slots: the text of one line of colors.stg each, as read. Filled once
// at start-up and constant for the rest of the run.
namespace GetColors {
inline QString SlashColor;
inline QString SemicolonColor;
inline QString OpenParenColor;
inline QString CloseParenColor;
inline QString ColonColor;
inline QString OpenBraceColor;
inline QString CloseBraceColor;
inline QString OpenBracketColor;
inline QString CloseBracketColor;
inline QString EqualsColor;
inline QString PlusColor;
inline QString MinusColor;
inline QString PercentColor;
inline QString DollarColor;
inline QString BangColor;
inline QString OtherColor;
inline QString BackgroundColor;

// Copies staged lines into the slots: items 1 to 16 into SlashColor ... OtherColor, item 18
// into BackgroundColor. A missing item gives the empty text.
void fillFrom(const QStringList &items);
} // namespace GetColors
