// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/FindStep.h"

#include "editor/RichTextBox.h"

#include <QCoreApplication>

#include <algorithm>

// Searches from the selection towards one end, then, with wrap around, over the rest. Going down
// starts at the selection's end and going up at its start, so a match that is selected is not
// found again. Each step() covers one piece between m_pos and m_bound and returns whether there is
// more; finish() then selects what was found.
FindStep::FindStep(RichTextBox &editor, const FindRequest &request)
    : m_editor(&editor)
    , m_search(editor, request.what, {request.matchCase, request.wholeWord})
    , m_request(request)
    , m_piece(2 * m_search.patternLength())
{
    const int start = editor.SelStart();
    if (request.down) {
        m_origin = m_pos = start + editor.SelLength();
        m_bound = m_search.length();
    } else {
        m_origin = m_pos = start;
        m_bound = 0;
    }
}

bool FindStep::step()
{
    if (m_search.isEmpty())
        return false;
    return m_request.down ? stepDown() : stepUp();
}

bool FindStep::stepDown()
{
    m_bound = std::min(m_bound, m_search.length());
    // Added up in 64 bits, since position plus piece could pass the largest int.
    const int limit = int(std::min(qint64(m_bound), qint64(m_pos) + m_piece.start()));
    const TextSearch::Match match = m_search.findForward(m_pos, limit);
    m_piece.done();
    m_searched += limit - m_pos;
    if (match.found()) {
        m_match = match;
        return false;
    }
    m_pos = limit;
    if (m_pos < m_bound)
        return true;
    // A search that began at 0 has seen the whole text already, so there is nothing to start over
    // for.
    if (m_secondPass || !m_request.wrapAround || m_origin <= 0)
        return false;
    // Start over at the top, up to where the search began.
    m_secondPass = true;
    m_pos = 0;
    m_bound = m_origin;
    return true;
}

bool FindStep::stepUp()
{
    const int limit = int(std::max(qint64(m_bound), qint64(m_pos) - m_piece.start()));
    const TextSearch::Match match = m_search.findBackward(m_pos, limit);
    m_piece.done();
    m_searched += m_pos - limit;
    if (match.found()) {
        m_match = match;
        return false;
    }
    // With a pattern of 5 and limit 1000 the next piece starts at 1004, so a match across the
    // edge, at 999 to 1004, lies whole within it. The m_pos - 1 makes sure each piece moves on.
    if (limit > m_bound) {
        // The next piece reaches back over this one's edge by the pattern's length.
        m_pos = std::min(m_pos - 1, limit + m_search.patternLength() - 1);
        return true;
    }
    const int total = m_search.length();
    if (m_secondPass || !m_request.wrapAround || m_origin >= total)
        return false;
    m_secondPass = true;
    m_pos = total;
    // With origin 100 and a pattern of 5 the bound is 96: a match from 95 ends at 100 and belonged
    // to the first pass, while one from 96 crosses the origin.
    m_bound = std::max(0, m_origin - m_search.patternLength() + 1);
    return true;
}

SearchOutcome FindStep::finish(bool stopped)
{
    m_outcome.cancelled = stopped;
    if (!stopped && m_match.found() && m_editor) {
        m_search.select(m_match.from, m_match.to);
        m_outcome.found = true;
        m_outcome.wrapped = m_secondPass;
    }
    return m_outcome;
}

QString FindStep::note(const SearchOutcome &outcome) const
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("FindCommands", text);
    };
    // Tested first, as a stopped search has found unset too and would be reported as not found.
    if (outcome.cancelled)
        return tr("Search stopped.");
    if (!outcome.found)
        return tr("Cannot find \"%1\".").arg(m_request.what);
    if (outcome.wrapped)
        return m_request.down ? tr("Passed the end of the document; continued from the top.")
                              : tr("Passed the top of the document; continued from the end.");
    return QString();
}
