// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/CharacterColouring.h"

#include "colouring/ColourOf.h"
#include "colouring/ParseColourNumber.h"
#include "platform/RichTextBox.h"

void colourWholeText(RichTextBox &editor)
{
    const int length = editor.textLength();
    if (length == 0)
        return;
    // The end state of walking the text and colouring each character through the
    // selection, reached in one batched pass.
    editor.recolourByByte(colourOfEveryByte());
    editor.setSelStart(length - 1);
    editor.setSelLength(1);
}

void colourTypedKey(RichTextBox &editor, quint16 keyAscii)
{
    editor.setSelColor(ParseColourNumber(ColourOf(keyAscii)));
}
