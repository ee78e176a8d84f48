// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <vector>

// Where a text differs from an earlier version of itself, kept as a few spans: each says
// that [start, end) of the text now stands where oldLength bytes stood then. Text between
// spans is as it was. Spans are ascending and apart, in positions of the text now, so
// replaying them in order over the earlier version, each at its start, gives the text now.
// Their number is bounded: past kMostSpans the two closest become one.
class RecoveryChanges
{
public:
    struct Span
    {
        qint64 start;
        qint64 end;
        qint64 oldLength;
        friend bool operator==(const Span &, const Span &) = default;
    };
    static constexpr std::size_t kMostSpans = 32;

    // removed bytes at position give way to inserted ones (looks alone: both the same).
    void replaced(qint64 position, qint64 removed, qint64 inserted);
    void inserted(qint64 position, qint64 n) { replaced(position, 0, n); }
    void removed(qint64 position, qint64 n) { replaced(position, n, 0); }
    void restyled(qint64 position, qint64 n) { replaced(position, n, n); }

    bool isEmpty() const { return m_spans.empty(); }
    const std::vector<Span> &spans() const { return m_spans; }
    // Bytes of the text now that the spans cover.
    qint64 coveredBytes() const;
    void clear() { m_spans.clear(); }

private:
    std::vector<Span> m_spans;
};
