// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/SearchRun.h"

#include "colouring/ReplaceColouring.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "editor/TextSearch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace {
// A piece of text is searched in one editor call; its size follows the measured speed so
// that one piece takes a millisecond or two (matching without case is several times
// slower than with it).
constexpr int kSmallestPiece = 4 * 1024;
constexpr int kLargestPiece = 8 * 1024 * 1024;
// Between these two times the piece keeps its size, so it does not swing back and forth at every
// call.
constexpr qint64 kPieceTooFast = 1'000'000;  // nanoseconds
constexpr qint64 kPieceTooSlow = 4'000'000;
} // namespace

// A timer with interval 0 fires whenever the event loop has handled its waiting events, so the
// window stays alive between turns.
SearchRun::SearchRun(frmDocument &document, const FindRequest &request, Kind kind, QObject *parent)
    : QObject(parent)
    , m_document(&document)
    , m_request(request)
    , m_kind(kind)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &SearchRun::turn);
}

// A run destroyed midway gives back the cursor, the editor's read-only state and the undo group,
// but emits no finished(). The search is touched only while the document still exists, as it works
// on that document's editor.
SearchRun::~SearchRun()
{
    if (m_running) {
        m_timer->stop();
        m_running = false;
        QGuiApplication::restoreOverrideCursor();
        if (m_document && m_kind == ReplaceAll) {
            m_search->setReadOnly(m_wasReadOnly);
            m_search->endUndoAction();
        }
    }
}

void SearchRun::start()
{
    if (m_running || !m_document)
        return;
    m_search = std::make_unique<TextSearch>(*m_document->rtfText(), m_request.what,
                                            TextSearch::Options{m_request.matchCase, m_request.wholeWord});
    // At least twice the pattern, so a backward piece still gains ground after the overlap
    // stepFind() adds.
    m_piece = std::max(kSmallestPiece, 2 * m_search->patternLength());
    if (m_kind == ReplaceAll) {
        m_pos = 0;
        m_wasReadOnly = m_search->isReadOnly();
        m_search->beginUndoAction();
        // The editor stays locked between turns, so no typing can shift the text under m_pos;
        // turn() lifts the lock just for its own edits.
        m_search->setReadOnly(true);
    } else if (m_request.down) {
        // A search starts at the selection's far edge in its direction, so the match selected last
        // time is not found again.
        m_origin = m_pos = m_search->selectionEnd();
        m_bound = m_search->length();
    } else {
        m_origin = m_pos = m_search->selectionStart();
        m_bound = 0;
    }
    m_running = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // Installed on the application, the filter sees Escape whichever window or widget has the
    // focus.
    QCoreApplication::instance()->installEventFilter(this);
    m_timer->start();
}

void SearchRun::cancel()
{
    if (m_running)
        finish(true);
}

bool SearchRun::eventFilter(QObject *watched, QEvent *event)
{
    if (m_running && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancel();
        // The key is used up here, so it does not also reach the focused widget.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SearchRun::turn()
{
    if (!m_document) { // closed while searching
        finish(true);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    if (m_kind == ReplaceAll)
        m_search->setReadOnly(false);
    bool more = true;
    // The clock is read between steps only, so a turn can overrun by the length of one step.
    while (more && clock.elapsed() < kTurnMilliseconds)
        more = step();
    if (!more) {
        finish(false);
        return;
    }
    if (m_kind == ReplaceAll)
        m_search->setReadOnly(true);
}

// Returns true while there is more to do; false ends the run through finish().
bool SearchRun::step()
{
    if (m_search->isEmpty())
        return false;
    return m_kind == ReplaceAll ? stepReplace() : stepFind();
}

// Doubles the piece after a fast search and halves it after a slow one: 4096 searched in 0.5 ms
// makes the next 8192, and 5 ms at 8192 brings it back to 4096, unless twice the pattern is
// longer.
int SearchRun::pieceFor(qint64 lastNanoseconds)
{
    if (lastNanoseconds < kPieceTooFast)
        m_piece = std::min(kLargestPiece, m_piece * 2);
    else if (lastNanoseconds > kPieceTooSlow)
        m_piece = std::max({kSmallestPiece, 2 * m_search->patternLength(), m_piece / 2});
    return m_piece;
}

bool SearchRun::stepFind()
{
    const int total = m_search->length();
    QElapsedTimer clock;
    clock.start();
    TextSearch::Match match;
    int limit;
    if (m_request.down) {
        // A find does not lock the editor, so the text may have become shorter since the last
        // turn.
        m_bound = std::min(m_bound, total);
        limit = std::min(qint64(m_bound), qint64(m_pos) + m_piece);
        match = m_search->findForward(m_pos, limit);
    } else {
        limit = std::max(qint64(m_bound), qint64(m_pos) - m_piece);
        match = m_search->findBackward(m_pos, limit);
    }
    pieceFor(clock.nsecsElapsed());
    if (match.found()) {
        m_search->select(match.from, match.to);
        m_outcome.found = true;
        m_outcome.wrapped = m_secondPass;
        return false;
    }
    if (m_request.down) {
        m_pos = limit;
        if (m_pos < m_bound)
            return true;
        // With the origin at 0 there is no text before it, so a second pass would have nothing to
        // search.
        if (m_secondPass || !m_request.wrapAround || m_origin <= 0)
            return false;
        // Start over at the top, up to where the search began.
        m_secondPass = true;
        m_pos = 0;
        m_bound = m_origin;
        return true;
    }
    if (limit > m_bound) {
        // The next piece reaches back over this one's edge by the pattern's length.
        m_pos = std::min(m_pos - 1, limit + m_search->patternLength() - 1);
        return true;
    }
    if (m_secondPass || !m_request.wrapAround || m_origin >= total)
        return false;
    m_secondPass = true;
    m_pos = total;
    // The first pass saw only matches that end by the origin. From origin 100 with a pattern of
    // length 5 the bound is 96, so a match lying across the origin is still found.
    m_bound = std::max(0, m_origin - m_search->patternLength() + 1);
    return true;
}

// Makes at most one replacement a step, reading the length anew since the one before may have
// changed it. The piece size is adjusted only after a miss, as a hit can end the search before the
// whole piece is read.
bool SearchRun::stepReplace()
{
    const int total = m_search->length();
    if (m_pos >= total)
        return false;
    QElapsedTimer clock;
    clock.start();
    const int limit = int(std::min(qint64(total), qint64(m_pos) + m_piece));
    const TextSearch::Match match = m_search->findForward(m_pos, limit);
    if (!match.found()) {
        pieceFor(clock.nsecsElapsed());
        m_pos = limit;
        return m_pos < total;
    }
    // Going on after the new text: a replacement that holds the pattern is not replaced again.
    m_pos = replaceAsTyped(*m_document->rtfText(), *m_search, match.from, match.to, m_request.replaceWith);
    m_origin = match.from; // the last replacement, shown at the end
    ++m_outcome.replaced;
    m_outcome.found = true;
    return true;
}

// Clearing m_running first keeps a later cancel() or the destructor from undoing the setup twice.
// The signal goes out last, when the editor has its old read-only state back and the undo group is
// closed.
void SearchRun::finish(bool cancelled)
{
    m_timer->stop();
    if (m_running) {
        m_running = false;
        QCoreApplication::instance()->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
        if (m_document && m_kind == ReplaceAll) {
            m_search->setReadOnly(m_wasReadOnly);
            m_search->endUndoAction();
            if (m_outcome.replaced > 0)
                m_search->select(m_origin, m_pos);
        }
    }
    m_outcome.cancelled = cancelled;
    emit finished(m_outcome);
}
