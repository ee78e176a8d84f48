// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

class QsciScintillaBase;

// Where Scintilla's paragraph moves (Ctrl+Up, Ctrl+Down) put a caret standing at pos: a
// paragraph ends at a line that holds nothing but blanks and tabs. Its own commands test
// every line on the way with a few calls each (0.2 s through a 100 MB script that has no
// such line); this reads the bytes once. Empty when the text holds a lone CR on the way,
// which Scintilla counts as a line break of its own: its command then decides.
namespace ParagraphEdge {
std::optional<int> up(const QsciScintillaBase &editor, int pos);
std::optional<int> down(const QsciScintillaBase &editor, int pos);
} // namespace ParagraphEdge
