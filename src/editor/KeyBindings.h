// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qsci/qscicommand.h>

#include <QKeyCombination>

#include <vector>

class QKeyEvent;
class QsciScintilla;

// The editor's keys are those of a Windows rich-text box and no more: moving and selecting
// (arrows, Home/End, Page keys, with Shift and Ctrl), deleting (by character and, with
// Ctrl, by word), Enter, Ctrl+Z/Y, Ctrl+A and Insert for overtype. QScintilla's other
// bindings (lower-case, duplicate or transpose lines, ...) would change the text in ways
// the user never asked for. Clipboard keys stay with the frame's Cut, Copy and Paste.
namespace KeyBindings {

struct Binding
{
    QKeyCombination key;
    QsciCommand::Command command;
};

// The rich editor's set.
const std::vector<Binding> &richEditorSet();

// Leaves the editor with exactly the rich editor's set.
void apply(QsciScintilla &editor);

// Every key bound in the editor now, with its command.
std::vector<Binding> current(QsciScintilla &editor);

// Whether a key event with these modifiers may type its text: Ctrl, Alt and Meta make a
// command key, never a character.
bool typesText(const QKeyEvent &event);

// Whether event is a key that runs command in the editor.
bool runs(const QsciScintilla &editor, const QKeyEvent &event, QsciCommand::Command command);

} // namespace KeyBindings
