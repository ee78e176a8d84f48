// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class RichTextBox;

// Lines of the text (ended by CR LF, not by wrapping), counted from 1.
namespace LineJump {
int lineCount(const RichTextBox &editor);
int currentLine(const RichTextBox &editor);
// Puts the insertion point at the start of line (kept inside the text) and scrolls to it.
void goToLine(RichTextBox &editor, int line);
} // namespace LineJump
