// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/ReplaceColouring.h"

#include "colouring/ColourOf.h"
#include "editor/TextSearch.h"

void replaceAsTyped(TextSearch &search, const QString &text)
{
    // Every byte of a character past ASCII falls in the last class, as the character does.
    search.setReplacement(text, colourOfEveryByte());
}
