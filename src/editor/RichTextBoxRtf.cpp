// SPDX-License-Identifier: GPL-3.0-or-later
// The rich-text side of the editor: markup in and out as styled text. A coloured script
// changes style every few characters, so both directions work on whole ranges of text and
// style bytes and never make an editor call per character or per stretch.
#include "editor/RichTextBox.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/StyledText.h"

#include <algorithm>

namespace {

// Every line break, a lone CR or LF included, becomes the document's CR LF; the spans
// move with the text.
StyledText withCrLf(const StyledText &content)
{
    const QString &text = content.text;
    bool lone = false;
    for (qsizetype k = 0; k < text.size() && !lone; ++k) {
        const char16_t c = text[k].unicode();
        lone = (c == u'\n' && (k == 0 || text[k - 1] != u'\r')) ||
               (c == u'\r' && (k + 1 == text.size() || text[k + 1] != u'\n'));
    }
    if (!lone)
        return content;
    StyledText out;
    out.formats = content.formats;
    out.text.reserve(text.size() + text.size() / 8 + 2);
    size_t span = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        while (span < content.spans.size() && content.spans[span].start <= k)
            out.spans.push_back(StyledSpan{out.text.size(), content.spans[span++].format});
        const char16_t c = text[k].unicode();
        if (c == u'\r' || c == u'\n') {
            out.text += QLatin1String("\r\n");
            if (c == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n')
                ++k;
        } else {
            out.text += text[k];
        }
    }
    return out;
}

} // namespace

StyledText RichTextBox::styledText(int from, int to) const
{
    StyledText out;
    out.formats = QList<CharFormat>(m_styles.formats().begin(), m_styles.formats().end()); // a look per style number
    const int start = m_positions.toByte(from);
    const int end = std::max(start, m_positions.toByte(to));
    if (end == start)
        return out;
    m_gate.settle(start, end);
    out.text = decode(sci::rangePointer(*this, start, end - start), end - start);

    // A character's look is that of its first byte; positions count UTF-16 code units.
    qsizetype units = 0;
    int last = -1;
    m_gate.forEachStyledPiece(start, end, [&](const sci::StyledPiece &piece) {
        for (int i = 0; i < piece.n; ++i) {
            const unsigned char byte = piece.byte(i);
            if ((byte & 0xC0) == 0x80)
                continue;
            const int style = piece.style(i);
            if (style != last) {
                out.spans.push_back(StyledSpan{units, style});
                last = style;
            }
            units += byte >= 0xF0 ? 2 : 1;
        }
    });
    // Should the bytes not be the UTF-8 they are meant to be, keep every span inside the text.
    while (!out.spans.empty() && out.spans.back().start >= out.text.size())
        out.spans.pop_back();
    return out;
}

void RichTextBox::insertStyledText(const StyledText &original)
{
    const StyledText content = withCrLf(original);
    const QByteArray bytes = encode(content.text);
    // Each byte takes the style of the span its character falls in, counted in UTF-16
    // code units: one for each lead byte, two for a character beyond 16 bits.
    std::vector<char> styles(size_t(bytes.size()));
    // The styles of all the looks the spans use, handed out together so that, should the
    // styles run short, the looks are merged without losing a colour.
    std::vector<int> styleOf(size_t(content.formats.size()), -1);
    {
        std::vector<bool> usedFormat(size_t(content.formats.size()), false);
        for (const StyledSpan &s : content.spans)
            usedFormat[size_t(s.format)] = true;
        QList<CharFormat> looks;
        for (size_t f = 0; f < usedFormat.size(); ++f)
            if (usedFormat[f])
                looks.append(content.formats[qsizetype(f)]);
        const std::vector<int> given = m_styles.stylesFor(looks);
        for (size_t f = 0, k = 0; f < usedFormat.size(); ++f)
            if (usedFormat[f])
                styleOf[f] = given[k++];
    }
    size_t span = 0;
    qsizetype units = 0;
    char style = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if ((byte & 0xC0) != 0x80) {
            while (span < content.spans.size() && content.spans[span].start <= units) {
                style = char(styleOf[size_t(content.spans[span].format)]);
                ++span;
            }
            units += byte >= 0xF0 ? 2 : 1;
        }
        styles[size_t(i)] = style;
    }
    replaceSelectionStyled(bytes, styles);
}

QString RichTextBox::SelRTF() const
{
    const int start = SelStart();
    const int end = start + SelLength();
    return QString::fromLatin1(RtfWriter::write(styledText(start, end), formatAt(start)));
}

void RichTextBox::setSelRTF(const QString &markup)
{
    if (!RtfReader::isRtf(QStringView(markup))) {
        setSelText(markup);
        return;
    }
    // The document's default colour is the colour at the insertion point.
    CharFormat base = formatAt(SelStart());
    base.colour = SelColor();
    insertStyledText(RtfReader::read(QStringView(markup), base));
}

bool RichTextBox::loadRtf(const QByteArray &bytes)
{
    if (!RtfReader::isRtf(QByteArrayView(bytes)))
        return false;
    const StyledText content = RtfReader::read(QByteArrayView(bytes), m_styles.format(0));
    // What was read is characters, so the document is saved as UTF-8 from now on.
    m_encoding = TextEncoding::Utf8;
    m_notText = false;
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(SCI_CLEARALL);
    m_gate.clear();
    insertStyledText(content);
    finishLoad();
    return true;
}
