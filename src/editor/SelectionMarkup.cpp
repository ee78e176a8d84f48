// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SelectionMarkup.h"

#include "editor/EditorDocument.h"
#include "richtext/StyledText.h"
#include "text/Utf8.h"

SelectionMarkup::SelectionMarkup(std::shared_ptr<const SelectionSnapshot> snapshot)
    : m_snapshot(std::move(snapshot))
    , m_total(m_snapshot->size())
{
}

bool SelectionMarkup::step()
{
    if (complete())
        return false;
    const SelectionSnapshot &s = *m_snapshot;
    if (!m_writer)
        m_writer.emplace(s.looks(), s.firstLook(), qsizetype(m_total) * 3);
    if (m_piece < s.pieceCount()) {
        const QByteArray bytes = s.pieceBytes(m_piece);
        const qint64 start = s.pieceStart(m_piece);
        // A character's look is that of its first byte; the writer counts UTF-16 code units.
        const QString text = EditorDocument::decode(bytes.constData(), int(bytes.size()));
        const QStringView view(text);
        size_t run = 0;
        qsizetype units = 0, spanStart = 0;
        int look = -1;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const unsigned char byte = static_cast<unsigned char>(bytes[i]);
            if (isUtf8Continuation(byte))
                continue;
            const int here = s.lookAt(start + i, byte, run);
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
        m_at = start + bytes.size();
        ++m_piece;
    }
    if (m_piece < s.pieceCount())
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
