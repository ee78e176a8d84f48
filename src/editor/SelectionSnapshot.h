// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/PieceWork.h"
#include "richtext/CharFormat.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <vector>

class EditorDocument;
class QsciScintillaBase;

// The bytes of a selection and the look of each of its characters, copied out of the
// document a piece at a time: what was copied stays as it was, whatever happens to the
// text afterwards, and its markup is written from it only when someone asks.
//
// A huge document already holds about three times its text, so the copy is kept small:
// the bytes of a large selection are kept compressed, a piece at a time (a script packs
// to about a third, and a piece is unpacked in a few milliseconds when its markup is
// written). The characters of a coloured script take the look of their class, so nearly
// every byte value always shows one look: the looks are kept as the look each byte value
// first showed, and the runs where a character shows another. Where those runs would hold
// more than a look per character, every character's look is kept instead.
class SelectionSnapshot : public PieceWork
{
public:
    // Packed for a copy that is kept (the clipboard's); as they are for one read at once.
    enum class Bytes { Packed, AsTheyAre };
    // The bytes [start, end) of the document.
    SelectionSnapshot(const QsciScintillaBase &editor, EditorDocument &document, int start,
                      int end, Bytes bytes = Bytes::Packed);

    bool step() override;
    qint64 done() const override { return m_taken; }
    qint64 total() const override { return m_total; }
    bool complete() const { return m_taken == m_total; }

    qint64 size() const { return m_total; }
    // The pieces the bytes were taken in: each starts a character and keeps a CR LF whole.
    int pieceCount() const { return int(m_pieces.size()); }
    qint64 pieceStart(int k) const { return m_pieces[size_t(k)].start; }
    QByteArray pieceBytes(int k) const;
    // Look i of the characters, numbered as EditorDocument::styledBytes numbers them.
    const QList<CharFormat> &looks() const { return m_looks; }
    // The look at the selection's start, in the colour it shows (the plain look past the end).
    const CharFormat &firstLook() const { return m_firstLook; }

    // The look of the character whose first byte, at i, is byte; run remembers where the
    // last lookup was, for lookups at growing i.
    int lookAt(qint64 i, unsigned char byte, size_t &run) const
    {
        if (!m_each.empty())
            return m_each[size_t(i)];
        while (run < m_odd.size() && m_odd[run].end <= i)
            ++run;
        if (run < m_odd.size() && m_odd[run].start <= i)
            return m_odd[run].look;
        return m_usual[byte];
    }

private:
    // The character at i (from the selection's start), whose first byte is byte, shows look.
    void keep(qint64 i, unsigned char byte, int look);
    // Every character's look from now on, those before i from the runs.
    void keepEach(qint64 i);

    struct Piece
    {
        qint64 start;
        QByteArray bytes; // packed when m_packed
    };
    struct Odd
    {
        qint64 start, end;
        int look;
    };

    const QsciScintillaBase &m_editor;
    EditorDocument &m_document;
    const int m_start;
    const qint64 m_total;
    const bool m_packed;
    qint64 m_taken = 0;
    QList<CharFormat> m_looks;
    CharFormat m_firstLook;
    // Every look is a style's own: no range shows a colour over its style.
    bool m_stylesOnly = false;
    std::vector<Piece> m_pieces;
    std::array<int, 256> m_usual;
    std::vector<Odd> m_odd;
    std::vector<int> m_each;        // every character's look, once the odd runs grew too many
    const char *m_taking = nullptr; // the bytes of the piece being taken
};
