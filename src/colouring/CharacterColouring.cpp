// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/CharacterColouring.h"

#include "colouring/ColourOf.h"
#include "colouring/ParseColourNumber.h"
#include "editor/RichTextBox.h"

void colourWholeText(RichTextBox &editor)
{
    if (editor.isEmpty())
        return;
    // The end state of walking the text and colouring each character through the
    // selection, reached in one batched pass.
    editor.recolourByByte(colourOfEveryByte());
    editor.selectLastCharacter();
}

void colourTypedKey(RichTextBox &editor, quint16 keyAscii)
{
    editor.setSelColor(ParseColourNumber(ColourOf(keyAscii)));
}
