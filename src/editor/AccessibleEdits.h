// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class PositionMap;
class QsciScintillaBase;

// Tells Qt's accessibility layer (and so screen readers) of each insertion, deletion and
// caret move, with its offset in whole characters from the line index. QScintilla does this
// itself only for the notices of text already inserted or deleted and for the accessible
// object of its own (which the editor does not use, see AccessibleRichTextBox), and counts
// each offset by walking the document from its start; the editor asks Scintilla for the
// notices that come just before each change instead, and raises the events from those.
class AccessibleEdits
{
public:
    AccessibleEdits(QsciScintillaBase &editor, const PositionMap &positions)
        : m_editor(editor)
        , m_positions(positions)
    {
    }

    // Scintilla is about to insert length bytes of text at bytePos.
    void beforeInsert(int bytePos, const char *text, int length) const;
    // Scintilla is about to delete [bytePos, bytePos + length).
    void beforeDelete(int bytePos, int length) const;
    // Scintilla has updated the screen (SCN_UPDATEUI): the caret may have moved.
    void updated();

private:
    QsciScintillaBase &m_editor;
    const PositionMap &m_positions;
    int m_caretOffset = -1;
};
