// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/PieceWork.h"
#include "richtext/RtfWriter.h"

#include <QByteArray>

class EditorDocument;
class QsciScintillaBase;

// The rich-text markup of a selection, written a piece of the document at a time straight
// into the one buffer it ends in.
class SelectionMarkup : public PieceWork
{
public:
    // The bytes [start, end) of the document.
    SelectionMarkup(const QsciScintillaBase &editor, EditorDocument &document, int start, int end);

    bool step() override;
    qint64 done() const override { return m_at - m_start; }
    qint64 total() const override { return m_end - m_start; }
    // The markup (it is ASCII), once step() has said the work is done; null before.
    QByteArray markup() const { return m_markup; }

private:
    const QsciScintillaBase &m_editor;
    EditorDocument &m_document;
    RtfWriter m_writer;
    int m_start;
    int m_at;
    int m_end;
    QByteArray m_markup;
};
