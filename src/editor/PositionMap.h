// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QsciScintillaBase;

// Converts between the editor's positions (UTF-16 code units, a line break the two
// characters CR LF) and Scintilla's (bytes of UTF-8).
class PositionMap
{
public:
    explicit PositionMap(const QsciScintillaBase &editor) : m_editor(editor) {}

    // The byte where the character at position starts (the end for positions past it).
    int toByte(int position) const;
    // The position of the character that holds bytePos.
    int toChar(int bytePos) const;
    // The whole text's length in positions.
    int textLength() const;

private:
    const QsciScintillaBase &m_editor;
};
