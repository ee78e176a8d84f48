// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MarkupFill.h"

#include "editor/ColourIndicator.h"
#include "editor/EditorDocument.h"

#include <algorithm>
#include <utility>

// Feeds the text into the document through repeated calls of step(). The constructor settles the
// style of each look used, and every piece is encoded with that one table, m_styleOf. Two
// positions advance together: m_at in UTF-16 units of the text, m_byte in bytes of the document.
// Since m_byte only adds up what was inserted, an edit before it between two steps would misplace
// the rest.
MarkupFill::MarkupFill(EditorDocument &document, StyledText text, qsizetype pieceUnits)
    : m_document(document)
    , m_text(std::move(text))
    , m_pieceUnits(std::max<qsizetype>(1, pieceUnits))
    , m_styleOf(size_t(m_text.formats.size()), -1)
{
    // The looks in the order one insertion asks for them, so that, should the styles run
    // short, they are merged the same way.
    std::vector<bool> used(m_styleOf.size(), false);
    for (const StyledSpan &span : m_text.spans)
        used[size_t(span.format)] = true;
    QList<CharFormat> looks;
    for (size_t f = 0; f < used.size(); ++f)
        if (used[f])
            looks.append(m_text.formats[qsizetype(f)]);
    if (looks.isEmpty())
        return;
    const std::vector<int> given = document.styles().stylesFor(looks);
    // f runs over all formats, k over the used ones. With formats 0 and 2 used, given[1] goes to
    // m_styleOf[2] and m_styleOf[1] stays -1.
    for (size_t f = 0, k = 0; f < used.size(); ++f)
        if (used[f])
            m_styleOf[f] = given[k++];
}

qsizetype MarkupFill::pieceEnd(qsizetype from) const
{
    const QString &text = m_text.text;
    qsizetype end = std::min(text.size(), from + m_pieceUnits);
    // With 4 units a piece, a CR at 3 and its LF at 4 move the end from 4 to 5.
    if (end < text.size() && end > from &&
        ((text[end - 1] == u'\r' && text[end] == u'\n') || text[end - 1].isHighSurrogate()))
        ++end;
    return end;
}

bool MarkupFill::step()
{
    if (m_at >= m_text.text.size())
        return false;
    const qsizetype end = pieceEnd(m_at);
    StyledText piece;
    piece.text = m_text.text.mid(m_at, end - m_at);
    piece.formats = m_text.formats;
    // m_span only moves forward, so the spans are not searched from the beginning for each piece.
    while (m_span + 1 < m_text.spans.size() && m_text.spans[m_span + 1].start <= m_at)
        ++m_span;
    // Starts are made relative to the piece. For a piece from 100, a span begun at 10 starts at 0
    // and one at 130 starts at 30.
    for (size_t s = m_span; s < m_text.spans.size() && m_text.spans[s].start < end; ++s)
        piece.spans.push_back(StyledSpan{std::max<qsizetype>(0, m_text.spans[s].start - m_at),
                                         m_text.spans[s].format});
    m_document.codec().encode(piece, m_styleOf, &m_bytes, &m_styles, &m_colours);
    m_document.insertStyled(m_byte, m_bytes.constData(), int(m_bytes.size()), m_styles.data(),
                            m_colours);
    m_byte += int(m_bytes.size());
    m_at = end;
    return m_at < m_text.text.size();
}
