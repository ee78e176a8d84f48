// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class RichTextBox;

// Gives every character of the editor's text the colour of its class and leaves the
// insertion point after the last character, nothing selected. An empty text is left
// alone, selection included.
void colourWholeText(RichTextBox &editor);

// Sets the colour in which the character being typed will appear (with a selection, the
// selection is recoloured first, as the typed character then replaces it).
void colourTypedKey(RichTextBox &editor, quint16 keyAscii);
