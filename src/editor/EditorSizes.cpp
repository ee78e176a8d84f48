// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorSizes.h"

#include "editor/ScintillaCalls.h"

#include <algorithm>
#include <climits>

namespace sizes {

void makeRoomFor(const QsciScintillaBase &e, double more)
{
    sci::allocate(e, qint64(std::min(double(INT_MAX / 2), sci::length(e) + more)) + (1 << 20));
}

} // namespace sizes

PositionCache::PositionCache(const QsciScintillaBase &editor)
    : m_editor(editor)
{
    sci::setPositionCache(m_editor, kFewPositions);
}

void PositionCache::grow(qint64 textBytes)
{
    if (m_many || textBytes < kManyPositionsFrom)
        return;
    // Wrapping measures every line in runs of one style. Runs shorter than 30 bytes are
    // kept in the position cache; 1024 entries are far fewer than the distinct tokens of
    // a large script (a shown 20 MB script was idle after 4.7 s instead of 2.2 s). An
    // entry holds at most about 180 bytes, and 16 when empty.
    m_many = true;
    sci::setPositionCache(m_editor, kManyPositions);
}
