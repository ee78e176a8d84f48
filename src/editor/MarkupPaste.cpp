// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MarkupPaste.h"

#include "editor/EditGroup.h"
#include "editor/EditorDocument.h"
#include "editor/EditorSizes.h"
#include "editor/ScintillaCalls.h"
#include "richtext/RtfReader.h"

#include <Qsci/qsciscintilla.h>

#include <chrono>

namespace {
// Characters of markup read at a time.
constexpr qsizetype kPasteUnits = 1 << 20;
// Pieces read ahead of the insertion: enough to keep both sides busy, few enough that the
// read text does not pile up.
constexpr size_t kReadAhead = 2;
// How long a step waits for the reader before it lets other events in.
constexpr auto kWait = std::chrono::milliseconds(4);
} // namespace

// The reader starts while the constructor is still running, so all that read() uses must exist by
// then: m_reader has to stay the last member. It takes its own copy of base, as the caller's may
// be gone before it is done. From then on the two threads meet only at m_pieces and its flags,
// under m_mutex, and m_changed wakes either side.
MarkupPaste::MarkupPaste(QsciScintilla &editor, EditorDocument &document, const QByteArray &markup,
                         const CharFormat &base)
    : m_editor(&editor)
    , m_document(document)
    , m_markup(markup)
    , m_reader([this, base] { read(base); })
{
}

MarkupPaste::~MarkupPaste()
{
    stopReading();
    finish();
}

void MarkupPaste::read(const CharFormat &base)
{
    RtfReader::read(QByteArrayView(m_markup), base, kPasteUnits,
                    [this](const StyledText &piece, qsizetype consumed) {
                        std::unique_lock lock(m_mutex);
                        // Holds the reader back while the queue is full. m_stop is part of the
                        // condition, or stopReading() would wait forever to join a reader stuck
                        // here.
                        m_changed.wait(lock,
                                       [this] { return m_stop || m_pieces.size() < kReadAhead; });
                        if (m_stop)
                            return false;
                        m_pieces.push_back(Piece{piece, consumed});
                        m_changed.notify_all();
                        return true;
                    });
    const std::lock_guard lock(m_mutex);
    m_readAll = true;
    m_changed.notify_all();
}

void MarkupPaste::stopReading()
{
    {
        // Set under the lock, so the reader cannot miss the wake-up between testing m_stop and
        // going to sleep.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // finish() and the destructor both come here; a thread already joined must not be joined
    // again.
    if (m_reader.joinable())
        m_reader.join();
}

bool MarkupPaste::step()
{
    if (!m_editor || sci::isReadOnly(*m_editor))
        return false;
    // The group opens before the selection is deleted, so one undo brings the old text back too.
    if (m_at < 0) {
        m_group.emplace(*m_editor);
        m_at = sci::replaceSelection(*m_editor, "", 0);
    }
    Piece piece;
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, kWait, [this] { return !m_pieces.empty() || m_readAll; }))
            return true; // still reading
        // An empty queue after the wait means m_readAll is set. What is left in the batch, less
        // than a full one, goes in now; ending the undo step is left to finish().
        if (m_pieces.empty()) {
            lock.unlock();
            if (!m_batch.isEmpty())
                insertBatch();
            return false;
        }
        piece = std::move(m_pieces.front());
        m_pieces.pop_front();
    }
    // There is room in the queue again, for which the reader may be waiting.
    m_changed.notify_all();
    m_document.codec().encode(piece.text, m_styleOf, &m_bytes, &m_styles, &m_colours);
    // Colour runs count from the start of their piece. With 500 bytes already in the batch, a run
    // at 20 becomes 520; this must come before the piece is appended.
    for (ColourRun run : m_colours) {
        run.start += int(m_batch.size());
        m_batchColours.push_back(run);
    }
    if (!m_sized && piece.consumed > 0) {
        // Room for the whole text at once, judged by the first piece.
        m_sized = true;
        // If the first 1,000 characters of 10,000 gave 600 bytes, room is made for 6,180: 6,000
        // and 3% to spare.
        sizes::makeRoomFor(*m_editor, double(m_bytes.size()) / double(piece.consumed) *
                                          double(m_markup.size()) * 1.03);
    }
    m_consumed = piece.consumed;
    m_batch.append(m_bytes);
    m_batchStyles.insert(m_batchStyles.end(), m_styles.begin(), m_styles.end());
    if (m_batch.size() >= sizes::kPiece)
        insertBatch();
    return true;
}

void MarkupPaste::insertBatch()
{
    m_document.insertStyled(m_at, m_batch.constData(), int(m_batch.size()), m_batchStyles.data(),
                            m_batchColours);
    m_at += int(m_batch.size());
    m_batch.resize(0);
    m_batchStyles.clear();
    m_batchColours.clear();
}

// Without an open group nothing was begun, or it has already been ended, so a second call leaves
// the insertion point where it is.
void MarkupPaste::finish()
{
    stopReading();
    if (!m_group || !m_editor)
        return;
    m_group.reset();
    m_document.forgetTypedStyle();
    sci::setSelection(*m_editor, m_at, m_at);
}
