// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/PieceWork.h"
#include "richtext/CharFormat.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <array>
#include <vector>

class EditorDocument;
class QsciScintillaBase;

// The bytes of a selection and the look of each of its characters, copied out of the
// document a piece at a time: what was copied stays as it was, whatever happens to the
// text afterwards, and its markup is written from it only when someone asks.
//
// The characters of a coloured script take the look of their class, so nearly every byte
// value always shows one look: the looks are kept as the look each byte value first showed,
// and the runs where a character shows another. Where that holds more than a look a byte
// would, every character's look is kept instead.
class SelectionSnapshot : public PieceWork
{
public:
    // The bytes [start, end) of the document.
    SelectionSnapshot(const QsciScintillaBase &editor, EditorDocument &document, int start,
                      int end);

    bool step() override;
    qint64 done() const override { return m_bytes.size(); }
    qint64 total() const override { return m_total; }
    bool complete() const { return m_bytes.size() == m_total; }

    const QByteArray &bytes() const { return m_bytes; }
    // Look i of the characters, numbered as EditorDocument::styledBytes numbers them.
    const QList<CharFormat> &looks() const { return m_looks; }
    // The look at the selection's start, in the colour it shows (the plain look past the end).
    const CharFormat &firstLook() const { return m_firstLook; }

    // The look of the character whose first byte is at i; run remembers where the last
    // lookup was, for lookups at growing i.
    int lookAt(qsizetype i, size_t &run) const
    {
        if (!m_each.empty())
            return m_each[size_t(i)];
        while (run < m_odd.size() && m_odd[run].end <= i)
            ++run;
        if (run < m_odd.size() && m_odd[run].start <= i)
            return m_odd[run].look;
        return m_usual[static_cast<unsigned char>(m_bytes[i])];
    }

    // Where a piece of bytes that starts at a and should end near a + piece ends: at the
    // start of a character, and never inside a line break. at(i) is byte i.
    template <typename At>
    static qsizetype pieceEnd(const At &at, qsizetype a, qsizetype end, qsizetype piece)
    {
        const qsizetype limit = std::min(end, a + piece);
        if (limit == end)
            return end;
        qsizetype b = limit;
        while (b > a && (static_cast<unsigned char>(at(b)) & 0xC0) == 0x80)
            --b;
        if (b == a)
            return limit; // not UTF-8: any end will do
        if (at(b) == '\n' && at(b - 1) == '\r')
            ++b;
        return b;
    }

private:
    // The look of the character at i (relative to the start) differs from its byte's.
    void keep(qsizetype i, int look);

    struct Odd
    {
        qsizetype start, end;
        int look;
    };

    const QsciScintillaBase &m_editor;
    EditorDocument &m_document;
    const int m_start;
    const qint64 m_total;
    QList<CharFormat> m_looks;
    CharFormat m_firstLook;
    // Every look is a style's own: no range shows a colour over its style.
    bool m_stylesOnly = false;
    QByteArray m_bytes;
    std::array<int, 256> m_usual;
    std::vector<Odd> m_odd;
    std::vector<int> m_each; // every character's look, once the odd runs grew too many
};
