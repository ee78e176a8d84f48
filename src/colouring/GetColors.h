// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <array>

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

// The fifteen punctuation characters with their slots, in the order of the lines that
// colour them (2 to 16); every other character takes OtherColor (line 17).
struct ClassSlot
{
    char character;
    QString *slot;
};
inline const std::array<ClassSlot, 15> kClassSlots{{
    {'/', &SlashColor},       {';', &SemicolonColor},   {'(', &OpenParenColor},
    {')', &CloseParenColor},  {':', &ColonColor},       {'{', &OpenBraceColor},
    {'}', &CloseBraceColor},  {'[', &OpenBracketColor}, {']', &CloseBracketColor},
    {'=', &EqualsColor},      {'+', &PlusColor},        {'-', &MinusColor},
    {'%', &PercentColor},     {'$', &DollarColor},      {'!', &BangColor},
}};

// Copies staged lines into the slots: items 1 to 16 into SlashColor ... OtherColor, item 18
// into BackgroundColor. A missing item gives the empty text.
void fillFrom(const QStringList &items);
} // namespace GetColors
