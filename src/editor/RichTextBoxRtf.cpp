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

// Scintilla's Sci_TextRange, which QScintilla does not publish.
struct TextRange
{
    long cpMin;
    long cpMax;
    char *text;
};

constexpr int kChunk = 1 << 22;

void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

StyledText RichTextBox::styledText(int from, int to) const
{
    StyledText out;
    out.formats = QList<CharFormat>(m_formats.begin(), m_formats.end()); // a look per style number
    const int start = toByte(from);
    const int end = std::max(start, toByte(to));
    if (end == start)
        return out;
    styleDeferred(start, end);
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, start, long(end - start)));
    out.text = decode(p, end - start);

    // A character's look is that of its first byte; positions count UTF-16 code units.
    std::vector<char> styled(2 * size_t(std::min(kChunk, end - start)) + 2);
    qsizetype units = 0;
    int last = -1;
    for (int pos = start; pos < end; pos += kChunk) {
        const int n = std::min(kChunk, end - pos);
        TextRange range{pos, long(pos) + n, styled.data()};
        SendScintilla(SCI_GETSTYLEDTEXT, 0, reinterpret_cast<long>(&range));
        for (int i = 0; i < n; ++i) {
            const auto byte = static_cast<unsigned char>(styled[2 * size_t(i)]);
            if ((byte & 0xC0) == 0x80)
                continue;
            const int style = static_cast<unsigned char>(styled[2 * size_t(i) + 1]);
            if (style != last) {
                out.spans.push_back(StyledSpan{units, style});
                last = style;
            }
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    // Should the bytes not be the UTF-8 they are meant to be, keep every span inside the text.
    while (!out.spans.empty() && out.spans.back().start >= out.text.size())
        out.spans.pop_back();
    return out;
}

void RichTextBox::insertStyledText(const StyledText &content)
{
    const QString &text = content.text;
    const qsizetype n = text.size();
    QByteArray bytes;
    bytes.reserve(n + n / 4 + 16);
    std::vector<char> styles;
    styles.reserve(size_t(bytes.capacity()));
    std::vector<int> styleOf(size_t(content.formats.size()), -1);
    size_t span = 0;
    char style = 0;
    for (qsizetype k = 0; k < n; ++k) {
        while (span < content.spans.size() && content.spans[span].start <= k) {
            int &s = styleOf[size_t(content.spans[span].format)];
            if (s < 0)
                s = styleFor(content.formats[content.spans[span].format]);
            style = char(s);
            ++span;
        }
        const qsizetype before = bytes.size();
        const char16_t c = text[k].unicode();
        if (c == u'\r' || c == u'\n') {
            // Every line break, a lone CR or LF included, becomes the document's CR LF.
            bytes.append("\r\n", 2);
            if (c == u'\r' && k + 1 < n && text[k + 1] == u'\n')
                ++k;
        } else if (QChar::isHighSurrogate(c) && k + 1 < n && QChar::isLowSurrogate(text[k + 1].unicode())) {
            appendUtf8(bytes, QChar::surrogateToUcs4(c, text[k + 1].unicode()));
            ++k;
        } else {
            appendUtf8(bytes, QChar::isSurrogate(c) ? char32_t(0xFFFD) : char32_t(c));
        }
        styles.insert(styles.end(), size_t(bytes.size() - before), style);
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
    const StyledText content = RtfReader::read(QByteArrayView(bytes), m_formats[0]);
    // What was read is characters, so the document is saved as UTF-8 from now on.
    m_eightBit = false;
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(SCI_CLEARALL);
    m_unstyled.clear();
    insertStyledText(content);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    SendScintilla(SCI_GOTOPOS, 0);
    SendScintilla(SCI_SETSAVEPOINT);
    m_pendingStyle = -1;
    return true;
}
