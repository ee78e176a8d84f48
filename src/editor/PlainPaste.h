// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/EditGroup.h"
#include "editor/PieceWork.h"
#include "text/LineBreaks.h"

#include <QByteArray>
#include <QPointer>

#include <optional>

class QsciScintilla;

// Plain text in UTF-8 replacing the selection a piece at a time, its line breaks made
// CR LF across the pieces, all of it one step to undo. Each piece goes in as typed text
// does, in the look at the insertion point, which the next piece then finds before it.
class PlainPaste : public PieceWork
{
public:
    PlainPaste(QsciScintilla &editor, const QByteArray &text);
    // Ends the undo step and puts the insertion point after the text, if not done yet.
    ~PlainPaste() override;

    bool step() override;
    qint64 done() const override { return m_done; }
    qint64 total() const override { return m_text.size(); }
    // The same as the destructor: the text in so far stays.
    void finish();

private:
    QPointer<QsciScintilla> m_editor;
    QByteArray m_text;
    CrLfNormaliser m_lineBreaks;
    QByteArray m_piece;
    qsizetype m_done = 0;
    int m_at = -1; // where the next piece goes; -1 before the first
    // Open from the first piece to the end: the whole paste one step to undo.
    std::optional<EditGroup> m_group;
};
