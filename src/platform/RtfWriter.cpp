// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RtfWriter.h"

#include "platform/RtfCodePage.h"

#include <QHash>

#include <vector>

namespace {

// Turns runs of formatted text into an RTF document. One pass over the runs fills a Body with
// control words and escaped text, while the fonts and colours it meets are numbered in order of
// appearance. The header is put together after that pass, because its tables come first in the
// output but are complete only once the last run has been seen. Whatever lies outside ASCII is
// written as escapes, so the result is plain ASCII bytes.
void appendNumber(QByteArray &out, long long n)
{
    char digits[24];
    int len = 0;
    const bool negative = n < 0;
    // Negated as unsigned, because negating the most negative value as signed would overflow.
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    // Digits come out lowest first and are appended from the end back; the body runs at least
    // once, so 0 still gives one digit.
    do {
        digits[len++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative)
        out.append('-');
    while (len > 0)
        out.append(digits[--len]);
}

// Writes a byte as a hex escape with two digits: 0xe9 becomes \'e9.
void appendHex(QByteArray &out, unsigned char byte)
{
    static const char hex[] = "0123456789abcdef";
    out.append("\\'", 2);
    out.append(hex[byte >> 4]);
    out.append(hex[byte & 15]);
}

// Collects the document's body. While m_delimit is set, the output ends in a control word that
// nothing has closed yet: a letter or digit put straight after it would be read as part of the
// word, and a space would be swallowed as its end.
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
                // CR LF is one paragraph end. The line break written after \par already closes the
                // word, so no space is owed, and the extra step skips the LF.
                m_out.append("\\par\r\n", 6);
                m_delimit = false;
                ++i;
            } else if (c == '\t') {
                word("tab", 0, false);
            } else if (c == '\\' || c == '{' || c == '}') {
                m_out.append('\\');
                m_out.append(char(c));
                // The backslash of the escape closed any open control word, and an escaped symbol
                // needs no delimiter itself.
                m_delimit = false;
            } else if (c < 0x80) {
                // Other controls (a lone CR or LF among them) keep their code.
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

// Like Body::text, but a semicolon is escaped too, since it ends an entry of the font table.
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
    qsizetype textSize = 0;
    for (const FormatRun &run : runs)
        textSize += run.text.size();

    QHash<QString, int> fontIndex;
    QStringList fonts;
    QHash<ColourValue, int> colourIndex;
    std::vector<ColourValue> colours;
    auto fontOf = [&](const QString &name) {
        auto it = fontIndex.constFind(name);
        if (it != fontIndex.constEnd())
            return it.value();
        fonts.append(name);
        return *fontIndex.insert(name, int(fonts.size()) - 1);
    };
    auto colourOf = [&](ColourValue colour) {
        // The top byte is dropped before the lookup, so colours that differ only there share one
        // entry.
        colour &= 0xffffff;
        auto it = colourIndex.constFind(colour);
        if (it != colourIndex.constEnd())
            return it.value();
        colours.push_back(colour);
        // Entry 0 is the reader's default colour, so ours start at 1.
        return *colourIndex.insert(colour, int(colours.size()));
    };

    Body body(textSize + textSize / 8 + 64);
    bool first = true;
    CharFormat current;
    int currentFont = -1, currentColour = -1;
    for (const FormatRun &run : runs) {
        // Skipped before any lookup, so an empty run adds no font or colour and does not count as
        // the first.
        if (run.text.isEmpty())
            continue;
        const CharFormat &f = run.format;
        // A run in the same font as the last one reuses its number without a hash lookup.
        const int font = currentFont >= 0 && f.font == current.font ? currentFont : fontOf(f.font);
        const int colour = currentColour >= 0 && f.colour == current.colour ? currentColour : colourOf(f.colour);
        if (first || font != currentFont)
            body.word("f", font);
        // \fs counts half points: 12 points give \fs24.
        if (first || f.pointSize != current.pointSize)
            body.word("fs", 2LL * f.pointSize);
        if (first || colour != currentColour)
            body.word("cf", colour);
        // \plain has switched the attributes off, so the first run names only those that are on;
        // later runs name only changes. Bold on is \b without a number, bold off is \b0.
        if (first ? f.bold : f.bold != current.bold)
            body.word("b", 0, f.bold ? false : true);
        if (first ? f.italic : f.italic != current.italic)
            body.word("i", 0, f.italic ? false : true);
        if (first ? f.underline : f.underline != current.underline) {
            if (f.underline)
                body.word("ul", 0, false);
            else
                body.word("ulnone", 0, false);
        }
        body.text(run.text);
        current = f;
        currentFont = font;
        currentColour = colour;
        first = false;
    }
    // With no text there is still a font 0, which \deff0 refers to.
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
    // The lone semicolon is the empty entry 0, which moves the colours collected above to 1 and
    // up.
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
    // \plain needs no space after it: the body is either empty or opens with the first run's \f.
    out.append("}\r\n\\pard\\plain");
    out.append(body.bytes());
    out.append("}");
    return out;
}
