// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfOutput.h"

#include <algorithm>

int RtfOutput::lookNumber(const CharFormat &look)
{
    const auto known = m_formatOf.constFind(look);
    if (known != m_formatOf.constEnd())
        return known.value();
    m_out.formats.append(look);
    const int number = int(m_out.formats.size()) - 1;
    m_formatOf.insert(look, number);
    return number;
}

void RtfOutput::append(QChar c)
{
    beforeText();
    m_out.text.append(c);
}

void RtfOutput::append(QLatin1StringView text)
{
    beforeText();
    m_out.text.append(text);
}

void RtfOutput::append(QStringView text)
{
    beforeText();
    m_out.text.append(text);
}

// The cells ended before the text are its tabs, and a span with the current look covers it.
void RtfOutput::beforeText()
{
    if (m_pendingCells > 0) {
        const qsizetype cells = m_pendingCells;
        m_pendingCells = 0;
        startSpan();
        m_out.text.append(QString(cells, u'\t'));
    }
    startSpan();
}

void RtfOutput::startSpan()
{
    std::vector<StyledSpan> &spans = m_out.spans;
    if (spans.empty() || spans.back().format != m_format) {
        if (!spans.empty() && spans.back().start == m_out.text.size())
            spans.back().format = m_format;
        else
            spans.push_back(StyledSpan{m_out.text.size(), m_format});
    }
}

bool RtfOutput::retract(Mark mark)
{
    if (mark.piece != m_piece || mark.size > m_out.text.size())
        return false;
    m_out.text.truncate(mark.size);
    while (!m_out.spans.empty() && m_out.spans.back().start >= mark.size)
        m_out.spans.pop_back();
    return true;
}

void RtfOutput::handOutPieces(const RtfReader::TakePiece &take, qsizetype pieceUnits)
{
    m_take = &take;
    m_pieceUnits = std::max<qsizetype>(1, pieceUnits);
}

// The next piece starts with the looks known so far.
bool RtfOutput::handOut(bool last, qsizetype consumed)
{
    QString &text = m_out.text;
    qsizetype cut = text.size();
    if (!last && cut > 0 && (text[cut - 1] == u'\r' || text[cut - 1].isHighSurrogate()))
        --cut;
    // Spans from the cut on go: an empty last one, or the one the waiting unit begins.
    int carriedFormat = -1;
    while (!m_out.spans.empty() && m_out.spans.back().start >= cut) {
        if (m_out.spans.back().start < text.size())
            carriedFormat = m_out.spans.back().format;
        m_out.spans.pop_back();
    }
    if (carriedFormat < 0)
        carriedFormat = m_out.spans.empty() ? m_format : m_out.spans.back().format;
    const bool carries = cut < text.size();
    const QChar carried = carries ? text[cut] : QChar();
    text.truncate(cut);
    const bool more = (*m_take)(m_out, consumed);
    ++m_piece;
    // The string keeps its buffer for the next piece.
    text.resize(0);
    m_out.spans.clear();
    if (carries) {
        text.append(carried);
        m_out.spans.push_back(StyledSpan{0, carriedFormat});
    }
    return more;
}
