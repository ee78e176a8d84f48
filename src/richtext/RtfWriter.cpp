// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfWriter.h"

#include "richtext/RtfCodePage.h"

#include <QHash>

#include <vector>

namespace {

void appendNumber(QByteArray &out, long long n)
{
    char digits[24];
    int len = 0;
    const bool negative = n < 0;
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    do {
        digits[len++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative)
        out.append('-');
    while (len > 0)
        out.append(digits[--len]);
}

void appendHex(QByteArray &out, unsigned char byte)
{
    static const char hex[] = "0123456789abcdef";
    out.append("\\'", 2);
    out.append(hex[byte >> 4]);
    out.append(hex[byte & 15]);
}

class Body
{
public:
    explicit Body(qsizetype reserve) { m_out.reserve(reserve); }

    // A control word; the space that ends it is written only if text follows.
    void word(const char *name, long long param, bool withParam = true)
    {
        m_out.append('\\');
        m_out.append(name);
        if (withParam)
            appendNumber(m_out, param);
        m_delimit = true;
    }

    // \b for on, \b0 for off.
    void toggle(const char *name, bool on) { word(name, 0, !on); }

    void text(QStringView s)
    {
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i].unicode();
            if (c >= 0x20 && c < 0x7f && c != '\\' && c != '{' && c != '}') {
                if (m_delimit) {
                    m_out.append(' ');
                    m_delimit = false;
                }
                m_out.append(char(c));
            } else if (c == '\r' && i + 1 < n && s[i + 1] == u'\n') {
                m_out.append("\\par\r\n", 6);
                m_delimit = false;
                ++i;
            } else if (c == '\t') {
                word("tab", 0, false);
            } else if (c == '\\' || c == '{' || c == '}') {
                m_out.append('\\');
                m_out.append(char(c));
                m_delimit = false;
            } else if (c < 0x20) {
                // Other controls (a lone CR or LF among them) keep their code; as bytes
                // readers drop them, so they go as characters.
                m_out.append("\\u", 2);
                appendNumber(m_out, c);
                m_out.append('?');
                m_delimit = false;
            } else if (c < 0x80) {
                appendHex(m_out, static_cast<unsigned char>(c));
                m_delimit = false;
            } else {
                m_out.append("\\u", 2);
                appendNumber(m_out, c > 32767 ? int(c) - 65536 : int(c));
                const unsigned char fallback = RtfCodePage::encode1252(c);
                if (fallback)
                    appendHex(m_out, fallback);
                else
                    m_out.append('?');
                m_delimit = false;
            }
        }
    }

    QByteArray &bytes() { return m_out; }

private:
    QByteArray m_out;
    bool m_delimit = false;
};

void appendFontName(QByteArray &out, const QString &name)
{
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '{' && c != '}' && c != ';') {
            out.append(char(c));
        } else if (c < 0x80) {
            appendHex(out, static_cast<unsigned char>(c));
        } else {
            out.append("\\u", 2);
            appendNumber(out, c > 32767 ? int(c) - 65536 : int(c));
            out.append('?');
        }
    }
}

} // namespace

QByteArray RtfWriter::write(const FormatRuns &runs, const CharFormat &emptyFormat)
{
    return write(StyledText::fromRuns(runs), emptyFormat);
}

QByteArray RtfWriter::write(const StyledText &content, const CharFormat &emptyFormat)
{
    QHash<QString, int> fontIndex;
    QStringList fonts;
    QHash<ColourValue, int> colourIndex;
    std::vector<ColourValue> colours;
    // Table entries of each look, found when the look is first used.
    std::vector<int> fontOf(size_t(content.formats.size()), -1), colourOf(size_t(content.formats.size()), -1);
    auto tableEntries = [&](int format) {
        if (fontOf[size_t(format)] >= 0)
            return;
        const CharFormat &f = content.formats[format];
        auto font = fontIndex.constFind(f.font);
        if (font == fontIndex.constEnd()) {
            fonts.append(f.font);
            font = fontIndex.insert(f.font, int(fonts.size()) - 1);
        }
        fontOf[size_t(format)] = font.value();
        const ColourValue c = f.colour & 0xffffff;
        auto colour = colourIndex.constFind(c);
        if (colour == colourIndex.constEnd()) {
            colours.push_back(c);
            // Entry 0 is the reader's default colour, so ours start at 1.
            colour = colourIndex.insert(c, int(colours.size()));
        }
        colourOf[size_t(format)] = colour.value();
    };

    const qsizetype textSize = content.text.size();
    Body body(textSize + textSize / 2 + 64);
    int previous = -1;
    for (size_t i = 0; i < content.spans.size(); ++i) {
        const StyledSpan &span = content.spans[i];
        const qsizetype end = content.spanEnd(i);
        if (end <= span.start)
            continue;
        tableEntries(span.format);
        const CharFormat &f = content.formats[span.format];
        const bool first = previous < 0;
        const CharFormat &was = first ? f : content.formats[previous];
        if (first || fontOf[size_t(span.format)] != fontOf[size_t(previous)])
            body.word("f", fontOf[size_t(span.format)]);
        if (first || f.pointSize != was.pointSize)
            body.word("fs", 2LL * f.pointSize);
        if (first || colourOf[size_t(span.format)] != colourOf[size_t(previous)])
            body.word("cf", colourOf[size_t(span.format)]);
        if (first ? f.bold : f.bold != was.bold)
            body.toggle("b", f.bold);
        if (first ? f.italic : f.italic != was.italic)
            body.toggle("i", f.italic);
        if (first ? f.underline : f.underline != was.underline)
            body.word(f.underline ? "ul" : "ulnone", 0, false);
        body.text(QStringView(content.text).mid(span.start, end - span.start));
        previous = span.format;
    }
    if (fonts.isEmpty())
        fonts.append(emptyFormat.font);

    QByteArray out;
    out.reserve(body.bytes().size() + 256 + 24 * qsizetype(colours.size() + fonts.size()));
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out.append("{\\f");
        appendNumber(out, i);
        out.append("\\fnil\\fcharset0 ");
        appendFontName(out, fonts[i]);
        out.append(";}");
    }
    out.append("}\r\n{\\colortbl;");
    for (ColourValue c : colours) {
        out.append("\\red");
        appendNumber(out, redOf(c));
        out.append("\\green");
        appendNumber(out, greenOf(c));
        out.append("\\blue");
        appendNumber(out, blueOf(c));
        out.append(';');
    }
    out.append("}\r\n\\pard\\plain");
    out.append(body.bytes());
    out.append("}");
    return out;
}
