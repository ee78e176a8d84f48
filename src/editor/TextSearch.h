// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class RichTextBox;

// Searching and replacing in an editor's text by byte positions, the editor's own unit,
// so that a search over a huge document never converts positions from the start. A search
// looks at one piece of the text per call, so the caller can keep the window responsive.
class TextSearch
{
public:
    struct Options
    {
        bool matchCase = false;
        bool wholeWord = false;
    };
    // A match, as byte positions [from, to); from < 0 when there is none.
    struct Match
    {
        int from = -1;
        int to = -1;
        bool found() const { return from >= 0; }
    };

    TextSearch(RichTextBox &editor, const QString &what, Options options);

    bool isEmpty() const { return m_what.isEmpty(); }
    int length() const;
    int selectionStart() const;
    int selectionEnd() const;
    // Selects [from, to) with the caret at to and scrolls it into view.
    void select(int from, int to);
    // The same without scrolling.
    void selectQuietly(int from, int to);

    // The first match that starts in [from, limit), searching forward. Successive pieces
    // [a, b), [b, c) find every match, those across the pieces' edge included.
    Match findForward(int from, int limit) const;
    // The last match that lies inside [limit, from), searching backward from from.
    Match findBackward(int from, int limit) const;
    // Whether [from, to) is exactly a match.
    bool matchesAt(int from, int to) const;
    // The pattern's length in bytes.
    int patternLength() const { return int(m_what.size()); }

    // The bytes of [from, to).
    QByteArray bytes(int from, int to) const;
    // Replaces [from, to) with text; returns where the new text ends.
    int replace(int from, int to, const QString &text);

    // Edits between these two are undone in one step.
    void beginUndoAction();
    void endUndoAction();
    // Keeps the user's edits out while a long search or replacement runs.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

private:
    Match search(int start, int end) const;

    RichTextBox &m_editor;
    QByteArray m_what;
    int m_flags = 0;
};
