// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SelectionSnapshot.h"

#include "editor/EditorDocument.h"
#include "editor/ScintillaCalls.h"
#include "editor/StyleTable.h"
#include "richtext/StyledText.h"
#include "text/Utf8.h"

#include <algorithm>

namespace {

// Bytes taken at a time: large enough that the calls per piece cost nothing, small enough
// that a piece's copies do not count and that it packs within one turn of the event loop.
constexpr qint64 kPiece = 1 << 20;
// zlib's fastest level: a script packs to about a third at over 100 MB/s.
constexpr int kPackLevel = 1;

// Where a piece that starts at a and should end near a + kPiece ends: at the start of a
// character, and never inside a line break. at(i) is byte i.
template <typename At> qint64 pieceEnd(const At &at, qint64 a, qint64 end)
{
    const qint64 limit = std::min(end, a + kPiece);
    if (limit == end)
        return end;
    qint64 b = limit;
    while (b > a && isUtf8Continuation(at(b)))
        --b;
    if (b == a)
        return limit; // not UTF-8: any end will do
    if (at(b) == '\n' && at(b - 1) == '\r')
        ++b;
    return b;
}

} // namespace

SelectionSnapshot::SelectionSnapshot(const QsciScintillaBase &editor, EditorDocument &document,
                                     int start, int end, Bytes bytes)
    : m_editor(editor)
    , m_document(document)
    , m_start(start)
    , m_total(std::max(0, end - start))
    , m_packed(bytes == Bytes::Packed && m_total > kPiece)
    // Every look the text shows, colours without a style of their own included.
    , m_looks(document.codec().looksFor(start, std::max(start, end)))
    , m_firstLook(document.formatAt(start))
{
    m_stylesOnly = m_looks.size() <= StyleTable::kStyleCount;
    m_usual.fill(-1);
}

QByteArray SelectionSnapshot::pieceBytes(int k) const
{
    const QByteArray &bytes = m_pieces[size_t(k)].bytes;
    return m_packed ? qUncompress(bytes) : bytes;
}

void SelectionSnapshot::keepEach(qint64 i)
{
    std::vector<int> each(static_cast<size_t>(m_total));
    size_t run = 0;
    for (int k = 0; k < pieceCount(); ++k) {
        const QByteArray bytes = pieceBytes(k);
        for (qint64 j = 0, at = pieceStart(k); j < bytes.size() && at < i; ++j, ++at)
            each[size_t(at)] = lookAt(at, static_cast<unsigned char>(bytes[j]), run);
    }
    for (qint64 at = m_taken; at < i; ++at)
        each[size_t(at)] = lookAt(at, static_cast<unsigned char>(m_taking[at - m_taken]), run);
    m_each = std::move(each);
    m_odd = {};
}

void SelectionSnapshot::keep(qint64 i, unsigned char byte, int look)
{
    if (!m_each.empty()) {
        m_each[size_t(i)] = look;
        return;
    }
    if (m_usual[byte] < 0)
        m_usual[byte] = look;
    if (m_usual[byte] == look)
        return;
    if (!m_odd.empty() && m_odd.back().end == i && m_odd.back().look == look) {
        ++m_odd.back().end;
        return;
    }
    // A run costs the size of a few looks: past one run in sixteen bytes, every
    // character's look is cheaper.
    if (qint64(m_odd.size()) >= 64 + m_total / 16) {
        keepEach(i);
        m_each[size_t(i)] = look;
        return;
    }
    m_odd.push_back(Odd{i, i + 1, look});
}

bool SelectionSnapshot::step()
{
    if (complete())
        return false;
    const qint64 a = m_taken;
    const qint64 b =
        pieceEnd([this](qint64 i) { return sci::charAt(m_editor, m_start + int(i)); }, a, m_total);
    const int from = m_start + int(a), to = m_start + int(b);
    // Copied as it lies, so Scintilla's gap stays where the user last typed.
    QByteArray bytes(b - a + 1, Qt::Uninitialized);
    sci::copyRange(m_editor, from, to, bytes.data());
    bytes.chop(1);
    const char *text = m_taking = bytes.constData();
    if (m_stylesOnly) {
        std::vector<char> styles(size_t(b - a));
        m_document.copyStyles(from, to, styles.data());
        for (qint64 i = 0; i < b - a; ++i) {
            const unsigned char byte = static_cast<unsigned char>(text[i]);
            const int look = static_cast<unsigned char>(styles[size_t(i)]);
            // Most characters: the look their byte showed before.
            if (!isUtf8Continuation(byte) && (m_usual[byte] != look || !m_each.empty()))
                keep(a + i, byte, look);
        }
    } else {
        // Some ranges show colours over their styles: the looks as the markup names them.
        const StyledText piece = m_document.codec().styledBytes(from, to);
        size_t span = 0;
        qsizetype units = 0;
        for (qint64 i = 0; i < b - a; ++i) {
            const unsigned char byte = static_cast<unsigned char>(text[i]);
            if (isUtf8Continuation(byte))
                continue;
            while (span + 1 < piece.spans.size() && piece.spans[span + 1].start <= units)
                ++span;
            keep(a + i, byte, span < piece.spans.size() ? piece.spans[span].format : 0);
            units += qsizetype(utf16UnitsOf(byte));
        }
    }
    m_pieces.push_back(Piece{a, m_packed ? qCompress(bytes, kPackLevel) : bytes});
    m_taken = b;
    return !complete();
}
