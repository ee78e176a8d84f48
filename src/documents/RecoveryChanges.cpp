// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/RecoveryChanges.h"

#include <algorithm>
#include <limits>

// Folds one edit into the ascending span list: spans it overlaps or borders are merged with it,
// later ones shift by the change in length, and the list is then trimmed to its bound.
void RecoveryChanges::replaced(qint64 position, qint64 removed, qint64 inserted)
{
    if (removed == 0 && inserted == 0)
        return;
    const qint64 end = position + removed;
    // The spans this change touches or borders become one with it.
    auto first = std::find_if(m_spans.begin(), m_spans.end(),
                              [&](const Span &s) { return s.end >= position; });
    auto last = first;
    qint64 start = position, stop = end, spanned = 0, old = 0;
    for (; last != m_spans.end() && last->start <= end; ++last) {
        start = std::min(start, last->start);
        stop = std::max(stop, last->end);
        spanned += last->end - last->start;
        old += last->oldLength;
    }
    const qint64 moved = inserted - removed;
    // Bytes between the absorbed spans were unchanged, so they count at equal length in the
    // earlier version. With {10, 20, 5}, replacing 10 bytes at 15 by 2 gives {10, 17, 10}.
    Span merged{start, stop + moved, (stop - start) - spanned + old};
    for (auto it = last; it != m_spans.end(); ++it) {
        it->start += moved;
        it->end += moved;
    }
    first = m_spans.erase(first, last);
    m_spans.insert(first, merged);

    // A call adds at most one span, so one merge restores the bound.
    if (m_spans.size() > kMostSpans) {
        std::size_t closest = 0;
        qint64 gap = std::numeric_limits<qint64>::max();
        for (std::size_t i = 0; i + 1 < m_spans.size(); ++i)
            if (m_spans[i + 1].start - m_spans[i].end < gap) {
                gap = m_spans[i + 1].start - m_spans[i].end;
                closest = i;
            }
        Span &a = m_spans[closest];
        const Span &b = m_spans[closest + 1];
        // The unchanged gap is now covered too, so it counts as old text.
        a.oldLength += gap + b.oldLength;
        a.end = b.end;
        m_spans.erase(m_spans.begin() + qsizetype(closest) + 1);
    }
}

// Pure deletions add nothing, so zero does not mean there are no spans.
qint64 RecoveryChanges::coveredBytes() const
{
    qint64 n = 0;
    for (const Span &s : m_spans)
        n += s.end - s.start;
    return n;
}
