// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/LineJump.h"

#include "editor/EditorView.h"
#include "editor/RichTextBox.h"
#include "editor/ScintillaCalls.h"

#include <algorithm>

namespace LineJump {

int lineCount(const RichTextBox &editor)
{
    return sci::lineCount(editor.editorView());
}

int currentLine(const RichTextBox &editor)
{
    // Scintilla counts lines from 0, this interface from 1.
    return sci::lineFromByte(editor.editorView(), sci::currentPos(editor.editorView())) + 1;
}

void goToLine(RichTextBox &editor, int line)
{
    // With 10 lines, 0 becomes 1 and 99 becomes 10. Even an empty text has one line, so the range
    // is never empty.
    line = std::clamp(line, 1, lineCount(editor));
    sci::goToLine(editor.editorView(), line - 1);
}

} // namespace LineJump
