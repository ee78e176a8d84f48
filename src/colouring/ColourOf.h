// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/ColourValue.h"

#include <QString>

#include <array>

// The colour slot of a character, by its code: one of the fifteen punctuation characters'
// slots, or OtherColor for everything else (control codes and codes past 255 included).
const QString &ColourOf(quint16 code);

// The colour ColourOf gives each 8-bit code, parsed once for a whole-text pass.
std::array<ColourValue, 256> colourOfEveryByte();
