// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ReplaceAllStep.h"

#include "colouring/ReplaceColouring.h"
#include "editor/RichTextBox.h"

#include <QCoreApplication>

#include <algorithm>

// Replaces all matches in pieces, so that the caller can do other work between them. The
// constructor readies the search and opens the undo run, step() is called until it returns false,
// and finish() closes the run and hands back the outcome, which note() puts into words. m_pos
// carries the place from one piece to the next, while m_outcome and m_last gather the count and
// the last new text.
ReplaceAllStep::ReplaceAllStep(RichTextBox &editor, const FindRequest &request)
    : m_editor(&editor)
    , m_search(editor, request.what, {request.matchCase, request.wholeWord})
    , m_request(request)
    , m_piece(2 * m_search.patternLength())
{
    replaceAsTyped(m_search, request.replaceWith);
    // Each piece is a step of its own, the whole a run that undo takes back whole.
    m_run.emplace(editor, EditGroup::Run);
}

ReplaceAllStep::~ReplaceAllStep() = default;

bool ReplaceAllStep::step()
{
    const int total = m_search.length();
    if (m_search.isEmpty() || m_pos >= total)
        return false;
    // Added as 64-bit numbers, since a position near the top of int plus a piece could overflow.
    const int limit = int(std::min(qint64(total), qint64(m_pos) + m_piece.start()));
    const TextSearch::Replaced replaced = m_search.replaceForward(m_pos, limit);
    m_piece.done();
    if (replaced.count > 0) {
        m_outcome.found = true;
        m_outcome.replaced += replaced.count;
        m_last = replaced.last;
    }
    // Moves on by at least one position, so the run ends even if a piece reports no progress.
    m_pos = std::max(m_pos + 1, replaced.next);
    // The length is asked for again because the replacements may have changed it since total was
    // read.
    return m_pos < m_search.length();
}

SearchOutcome ReplaceAllStep::finish(bool stopped)
{
    m_run.reset();
    m_outcome.cancelled = stopped;
    if (m_editor && m_last.found())
        m_search.select(m_last.from, m_last.to);
    return m_outcome;
}

QString ReplaceAllStep::note(const SearchOutcome &outcome) const
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("FindCommands", text);
    };
    const QString occurrences =
        outcome.replaced == 1 ? tr("1 occurrence") : tr("%1 occurrences").arg(outcome.replaced);
    // Tested first, so a run stopped before any match says it replaced 0 occurrences, not that the
    // text cannot be found.
    if (outcome.cancelled)
        return tr("Stopped after replacing %1.").arg(occurrences);
    if (outcome.replaced > 0)
        return tr("Replaced %1.").arg(occurrences);
    return tr("Cannot find \"%1\".").arg(m_request.what);
}
