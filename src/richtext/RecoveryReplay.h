// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/RecoveryRecord.h"

#include <vector>

// Replays journalled edits over a record's text. The text is held with a gap at the last
// edit, so a journal of typing in one place costs the bytes typed, not the document's
// length an edit.
class RecoveryReplay
{
public:
    explicit RecoveryReplay(RecoveryRecord record);

    // False, changing nothing, when the edit does not fit the text or its looks.
    bool apply(const RecoveryEdit &edit);
    RecoveryRecord take();

private:
    qsizetype length() const { return qsizetype(m_bytes.size()) - (m_gapEnd - m_gapStart); }
    void moveGap(qsizetype to);
    void makeRoom(qsizetype n);
    // The style number of a look, added to the record's looks if new.
    int styleOf(const CharFormat &format);
    void dropUnusedLooks();

    RecoveryRecord m_record; // all but the text
    std::vector<char> m_bytes, m_styles;
    qsizetype m_gapStart = 0, m_gapEnd = 0;
};
