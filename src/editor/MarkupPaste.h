// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ColourIndicator.h"
#include "editor/EditGroup.h"
#include "editor/PieceWork.h"
#include "richtext/CharFormat.h"
#include "richtext/StyledText.h"

#include <QByteArray>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class EditorDocument;
class QsciScintilla;

// Markup in ASCII (as the editor's own copy writes it) replacing the selection a piece at a
// time, all of it one step to undo. A reader thread turns the markup into styled text a
// piece ahead; each step inserts what it has read, so the reading never holds up the
// window and the editor is only ever touched from its own thread.
class MarkupPaste : public PieceWork
{
public:
    // base is the look at the insertion point, the document's default colour included.
    MarkupPaste(QsciScintilla &editor, EditorDocument &document, const QByteArray &markup,
                const CharFormat &base);
    // Stops the reader and ends the undo step, if not done yet.
    ~MarkupPaste() override;
    MarkupPaste(const MarkupPaste &) = delete;
    MarkupPaste &operator=(const MarkupPaste &) = delete;

    bool step() override;
    qint64 done() const override { return m_consumed; }
    qint64 total() const override { return m_markup.size(); }
    // Ends the undo step and puts the insertion point after what is in; the reader stops.
    void finish();

private:
    struct Piece
    {
        StyledText text;
        qsizetype consumed;
    };
    void read(const CharFormat &base);
    void stopReading();
    void insertBatch();

    QPointer<QsciScintilla> m_editor;
    EditorDocument &m_document;
    const QByteArray m_markup;
    int m_at = -1; // where the next batch goes; -1 before the first
    // Open from the first piece to the end: the whole paste one step to undo.
    std::optional<EditGroup> m_group;
    bool m_sized = false;
    qint64 m_consumed = 0;
    std::vector<int> m_styleOf;
    QByteArray m_bytes, m_batch;
    std::vector<char> m_styles, m_batchStyles;
    std::vector<ColourRun> m_colours, m_batchColours; // colours no style carries

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_pieces; // read, not yet inserted
    bool m_readAll = false;
    bool m_stop = false;
    std::thread m_reader;
};
