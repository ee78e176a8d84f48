// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/PieceSize.h"
#include "documents/SearchStep.h"
#include "editor/TextSearch.h"

#include <QPointer>

class RichTextBox;

// Find Next from the selection towards one end, and with wrap around on from the other
// end back to where it began, a piece at a time. The match found is selected.
class FindStep : public SearchStep
{
public:
    FindStep(RichTextBox &editor, const FindRequest &request);

    bool step() override;
    qint64 done() const override { return m_searched; }
    qint64 total() const override { return m_search.length(); }
    SearchOutcome finish(bool stopped) override;
    QString note(const SearchOutcome &outcome) const override;

private:
    bool stepDown();
    bool stepUp();

    QPointer<RichTextBox> m_editor;
    TextSearch m_search;
    FindRequest m_request;
    SearchOutcome m_outcome;
    TextSearch::Match m_match;
    // Where the next piece starts, where this pass ends, and where the search began.
    int m_pos = 0;
    int m_bound = 0;
    int m_origin = 0;
    bool m_secondPass = false;
    PieceSize m_piece;
    qint64 m_searched = 0;
};
