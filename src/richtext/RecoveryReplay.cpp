// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RecoveryReplay.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// A style number must fit one char of m_styles, and the tables below are indexed by that byte.
constexpr int kStyleCount = 256;
}

// Text and styles move into two parallel arrays that share one gap, so an index means the same
// byte in both. The gap starts empty at the end of the text.
RecoveryReplay::RecoveryReplay(RecoveryRecord record)
    : m_record(std::move(record))
{
    m_bytes.assign(m_record.bytes.begin(), m_record.bytes.end());
    m_styles.assign(m_record.styles.begin(), m_record.styles.end());
    m_gapStart = m_gapEnd = qsizetype(m_bytes.size());
    m_record.bytes.clear();
    m_record.styles.clear();
}

// Shifts only the bytes between the old and the new place. With the gap at [10, 15) and to = 7,
// bytes 7 to 9 go to 12 to 14 and the gap becomes [7, 12). Source and target may overlap, hence
// memmove.
void RecoveryReplay::moveGap(qsizetype to)
{
    const qsizetype gap = m_gapEnd - m_gapStart;
    if (to < m_gapStart) {
        const qsizetype n = m_gapStart - to;
        std::memmove(m_bytes.data() + m_gapEnd - n, m_bytes.data() + to, size_t(n));
        std::memmove(m_styles.data() + m_gapEnd - n, m_styles.data() + to, size_t(n));
    } else if (to > m_gapStart) {
        const qsizetype n = to - m_gapStart;
        std::memmove(m_bytes.data() + m_gapStart, m_bytes.data() + m_gapEnd, size_t(n));
        std::memmove(m_styles.data() + m_gapStart, m_styles.data() + m_gapEnd, size_t(n));
    }
    m_gapStart = to;
    m_gapEnd = to + gap;
}

void RecoveryReplay::makeRoom(qsizetype n)
{
    if (m_gapEnd - m_gapStart >= n)
        return;
    // Measured before the resize, while the old size still tells how long the text behind the gap
    // is.
    const qsizetype after = qsizetype(m_bytes.size()) - m_gapEnd;
    // Growing by an eighth and 4096 more keeps small insertions from copying each time: 8000 bytes
    // that need room for 10 become 13096.
    const qsizetype size =
        qsizetype(m_bytes.size()) + std::max(n, qsizetype(m_bytes.size() / 8 + 4096));
    m_bytes.resize(size_t(size));
    m_styles.resize(size_t(size));
    std::memmove(m_bytes.data() + size - after, m_bytes.data() + m_gapEnd, size_t(after));
    std::memmove(m_styles.data() + size - after, m_styles.data() + m_gapEnd, size_t(after));
    m_gapEnd = size - after;
}

void RecoveryReplay::dropUnusedLooks()
{
    std::array<bool, kStyleCount> used{};
    // Bytes inside the gap are leftovers of removed text and must not keep a look alive.
    for (qsizetype i = 0; i < qsizetype(m_styles.size()); ++i)
        if (i < m_gapStart || i >= m_gapEnd)
            used[static_cast<unsigned char>(m_styles[size_t(i)])] = true;
    // With three looks of which 0 and 2 are used, 0 stays 0 and 2 becomes 1.
    std::array<char, kStyleCount> renumber{};
    QList<CharFormat> kept;
    for (int style = 0; style < m_record.formats.size(); ++style)
        if (used[size_t(style)]) {
            renumber[size_t(style)] = char(kept.size());
            kept << m_record.formats.at(style);
        }
    for (qsizetype i = 0; i < qsizetype(m_styles.size()); ++i)
        m_styles[size_t(i)] = renumber[static_cast<unsigned char>(m_styles[size_t(i)])];
    m_record.formats = kept;
}

int RecoveryReplay::styleOf(const CharFormat &format)
{
    // Equal looks share a number. The caller has made sure that a new one still fits.
    const qsizetype at = m_record.formats.indexOf(format);
    if (at >= 0)
        return int(at);
    m_record.formats << format;
    return int(m_record.formats.size() - 1);
}

bool RecoveryReplay::apply(const RecoveryEdit &edit)
{
    // The removed length is compared with what follows the position, so the sum cannot overflow:
    // in 10 bytes, an edit at 8 may remove at most 2.
    if (edit.position < 0 || edit.removed < 0 || edit.position > length() ||
        edit.removed > length() - edit.position || edit.bytes.size() != edit.styles.size() ||
        edit.formats.size() > kStyleCount)
        return false;
    std::array<char, kStyleCount> styleFor{};
    std::array<bool, kStyleCount> used{};
    for (char style : edit.styles) {
        const auto s = static_cast<unsigned char>(style);
        if (s >= edit.formats.size())
            return false;
        used[s] = true;
    }
    // Room for the looks the edit brings first, so that no number changes while they are
    // given theirs.
    qsizetype added = 0;
    for (int s = 0; s < edit.formats.size(); ++s)
        if (used[size_t(s)] && !m_record.formats.contains(edit.formats.at(s)))
            ++added;
    // Dropping looks renumbers the styles, so it must come before styleFor is filled.
    if (m_record.formats.size() + added > kStyleCount)
        dropUnusedLooks();
    if (m_record.formats.size() + added > kStyleCount)
        return false; // more looks at once than a record holds
    for (int s = 0; s < edit.formats.size(); ++s)
        if (used[size_t(s)])
            styleFor[size_t(s)] = char(styleOf(edit.formats.at(s)));
    // Widening the gap over the removed bytes deletes them without a copy. They then count as
    // room, so a replacement of the same length never grows the arrays.
    moveGap(qsizetype(edit.position));
    m_gapEnd += qsizetype(edit.removed);
    makeRoom(edit.bytes.size());
    std::memcpy(m_bytes.data() + m_gapStart, edit.bytes.constData(), size_t(edit.bytes.size()));
    for (qsizetype i = 0; i < edit.styles.size(); ++i)
        m_styles[size_t(m_gapStart + i)] = styleFor[static_cast<unsigned char>(edit.styles[i])];
    m_gapStart += edit.bytes.size();
    return true;
}

// Joins the text on both sides of the gap and leaves the replay empty, so it is the last call to
// make.
RecoveryRecord RecoveryReplay::take()
{
    RecoveryRecord record = std::move(m_record);
    const qsizetype after = qsizetype(m_bytes.size()) - m_gapEnd;
    record.bytes = QByteArray(m_bytes.data(), m_gapStart);
    record.bytes.append(m_bytes.data() + m_gapEnd, after);
    record.styles = QByteArray(m_styles.data(), m_gapStart);
    record.styles.append(m_styles.data() + m_gapEnd, after);
    m_bytes.clear();
    m_styles.clear();
    m_gapStart = m_gapEnd = 0;
    return record;
}
