// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class RichTextBox;
class TextSearch;

// Replaces the bytes [from, to) of the editor's text with text as if it had been typed over
// them: the new characters take the look of the first replaced one (of the character
// before, when nothing is replaced), each in the colour of its class. Leaves the new text
// selected without scrolling and returns the byte where it ends.
int replaceAsTyped(RichTextBox &editor, TextSearch &search, int from, int to, const QString &text);
