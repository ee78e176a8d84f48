// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SelectionMarkup.h"

#include "editor/EditorDocument.h"
#include "richtext/StyledText.h"
#include "text/Utf8.h"

namespace {

// Bytes of the selection written as markup at a time: large enough that the calls per
// piece cost nothing, small enough that a piece's copies do not count.
constexpr qsizetype kCopyPiece = 1 << 20;

} // namespace

SelectionMarkup::SelectionMarkup(std::shared_ptr<const SelectionSnapshot> snapshot)
    : m_snapshot(std::move(snapshot))
    , m_total(m_snapshot->bytes().size())
{
}

bool SelectionMarkup::step()
{
    if (complete())
        return false;
    const SelectionSnapshot &s = *m_snapshot;
    const QByteArray &bytes = s.bytes();
    if (!m_writer)
        m_writer.emplace(s.looks(), s.firstLook(), m_total * 3);
    if (m_at < m_total) {
        const qsizetype b = SelectionSnapshot::pieceEnd(
            [&bytes](qsizetype i) { return bytes[i]; }, m_at, m_total, kCopyPiece);
        // A character's look is that of its first byte; the writer counts UTF-16 code units.
        const QString text = EditorDocument::decode(bytes.constData() + m_at, int(b - m_at));
        const QStringView view(text);
        size_t run = 0;
        qsizetype units = 0, spanStart = 0;
        int look = -1;
        for (qsizetype i = m_at; i < b; ++i) {
            const unsigned char byte = static_cast<unsigned char>(bytes[i]);
            if (isUtf8Continuation(byte))
                continue;
            const int here = s.lookAt(i, run);
            if (here != look) {
                if (look >= 0 && spanStart < text.size())
                    m_writer->append(view.mid(spanStart, units - spanStart), look);
                look = here;
                spanStart = units;
            }
            units += qsizetype(utf16UnitsOf(byte));
        }
        // Should the bytes not be the UTF-8 they are meant to be, the last span takes the rest.
        if (look >= 0 && spanStart < text.size())
            m_writer->append(view.mid(spanStart), look);
        m_at = b;
    }
    if (m_at < m_total)
        return true;
    m_markup = m_writer->finish();
    m_writer.reset();
    m_snapshot.reset();
    return false;
}

QByteArray SelectionMarkup::finish()
{
    while (step()) {
    }
    return m_markup;
}
