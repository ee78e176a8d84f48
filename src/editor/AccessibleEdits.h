// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>

class PositionMap;
class QsciScintillaBase;

// Tells Qt's accessibility layer (and so screen readers) of each insertion, deletion and
// caret move, with its offset in whole characters from the line index. QScintilla does this
// itself only for the notices of text already inserted or deleted and for the accessible
// object of its own (which the editor does not use, see AccessibleRichTextBox), and counts
// each offset by walking the document from its start; the editor asks Scintilla for the
// notices that come just before each change instead, and raises the events from those.
//
// A deletion is told at once, its text still there to read. An insertion is told once its
// text is in: at the next change notice, the next caret event or the next turn of the event
// loop, whichever comes first (the notice before it carries no text, and a reader told of
// it then would find the old text at the offset).
class AccessibleEdits
{
public:
    AccessibleEdits(QsciScintillaBase &editor, const PositionMap &positions);

    // Scintilla is about to insert length bytes of text at bytePos.
    void beforeInsert(int bytePos, int length);
    // The notice after the insertion just told is on as well (see EditorDocument): QScintilla
    // then raises an insert event of its own, which is kept from screen readers.
    void toldAfterInsert();
    // Scintilla is about to delete [bytePos, bytePos + length).
    void beforeDelete(int bytePos, int length);
    // Scintilla has updated the screen (SCN_UPDATEUI): the caret may have moved.
    void updated();
    // Raises the event of an insertion told before, whose text is in by now. Called before
    // any other change and before the document is swapped for another.
    void flush();

private:
    // The text of the bytes [from, to).
    QString bytesText(int from, int to) const;

    QsciScintillaBase &m_editor;
    const PositionMap &m_positions;
    int m_caretOffset = -1;
    int m_insertByte = -1; // an insertion not told yet, or -1
    int m_insertLength = 0;
    QTimer m_flushSoon;
};
