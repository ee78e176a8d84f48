// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/LineJump.h"

#include "editor/RichTextBox.h"

#include <algorithm>

namespace LineJump {

int lineCount(const RichTextBox &editor) { return int(editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT)); }

int currentLine(const RichTextBox &editor)
{
    const long caret = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    return int(editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret)) + 1;
}

void goToLine(RichTextBox &editor, int line)
{
    line = std::clamp(line, 1, lineCount(editor));
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOLINE, line - 1);
}

} // namespace LineJump
