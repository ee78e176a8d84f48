// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/CharacterColouring.h"

#include "colouring/ColourOf.h"
#include "colouring/ParseColourNumber.h"
#include "editor/RichTextBox.h"

void colourWholeText(RichTextBox &editor)
{
    if (editor.isEmpty())
        return;
    // Every character in the colour that walking the text through the selection would
    // give it, reached in one batched pass. The walk's own end state, the last character
    // selected, is not kept: in a text ending in CR LF that selection is the LF alone, and
    // the first key typed would replace it, leaving a bare CR.
    editor.recolourByByte(colourOfEveryByte());
    editor.moveToEnd();
}

void colourTypedKey(RichTextBox &editor, quint16 keyAscii)
{
    editor.setSelColor(ParseColourNumber(ColourOf(keyAscii)));
}
