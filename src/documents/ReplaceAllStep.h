// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/PieceSize.h"
#include "documents/SearchStep.h"
#include "editor/EditGroup.h"
#include "editor/TextSearch.h"

#include <QPointer>

#include <optional>

class RichTextBox;

// Replace All from the start of the text, many matches to a piece, each piece one edit
// and all of them one step to undo. At the end the last new text is selected.
class ReplaceAllStep : public SearchStep
{
public:
    ReplaceAllStep(RichTextBox &editor, const FindRequest &request);
    ~ReplaceAllStep() override;

    bool step() override;
    qint64 done() const override { return m_pos; }
    qint64 total() const override { return m_search.length(); }
    SearchOutcome finish(bool stopped) override;
    QString note(const SearchOutcome &outcome) const override;

private:
    QPointer<RichTextBox> m_editor;
    TextSearch m_search;
    FindRequest m_request;
    SearchOutcome m_outcome;
    TextSearch::Match m_last; // the last new text
    std::optional<EditGroup> m_run; // open until finish
    int m_pos = 0;
    PieceSize m_piece;
};
