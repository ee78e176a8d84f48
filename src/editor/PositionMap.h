// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QsciScintillaBase;

// Converts between the editor's positions (UTF-16 code units, a line break the two
// characters CR LF) and Scintilla's (bytes of UTF-8), and gives the character offsets that
// accessibility reports (whole characters). Both come from Scintilla's line character
// index, so a conversion reads at most the one line that holds the position, and nothing
// on a line of ASCII: the same cost at the end of a huge document as at its start.
class PositionMap
{
public:
    explicit PositionMap(const QsciScintillaBase &editor)
        : m_editor(editor)
    {
    }

    // Asks Scintilla to keep the index for the current document (each new one needs it).
    void attach() const;

    // The byte where the character at position starts (the end for positions past it).
    int toByte(int position) const;
    // The position of the character that holds bytePos.
    int toChar(int bytePos) const;
    // The whole text's length in positions.
    int textLength() const;
    // Positions between two bytes.
    int count(int fromByte, int toByte) const { return toChar(toByte) - toChar(fromByte); }

    // Whole characters before bytePos, the offsets of Qt's accessibility interface.
    int characterOffset(int bytePos) const;
    // The byte where the character at that offset starts (the end for offsets past it).
    int byteOfCharacterOffset(int offset) const;

private:
    int unitsBefore(int bytePos, int units) const;

    const QsciScintillaBase &m_editor;
};
