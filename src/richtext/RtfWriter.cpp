// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfWriter.h"

#include "richtext/RtfCodePage.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

// The most bytes one UTF-16 unit can take: \u-32768\'xx, and a space ending a control word.
constexpr qsizetype kMostPerUnit = 16;
// Text is written in blocks of this many units, each with room made for it at once.
constexpr qsizetype kBlock = 1 << 16;

// Writes n in decimal at p and returns the place after its last digit; no terminating zero is
// written. The caller must have the room: a long long takes up to 20 characters with its sign.
char *putNumber(char *p, long long n)
{
    char digits[24];
    return std::copy(digits, std::to_chars(digits, digits + sizeof digits, n).ptr, p);
}

// Writes exactly four bytes, so 0xe9 becomes \'e9, and returns the place after them.
char *putHex(char *p, unsigned char byte)
{
    static const char hex[] = "0123456789abcdef";
    *p++ = '\\';
    *p++ = '\'';
    *p++ = hex[byte >> 4];
    *p++ = hex[byte & 15];
    return p;
}

void appendNumber(QByteArray &out, long long n)
{
    char digits[24];
    out.append(digits, putNumber(digits, n) - digits);
}

void appendHex(QByteArray &out, unsigned char byte)
{
    char four[4];
    putHex(four, byte);
    out.append(four, 4);
}

// A semicolon ends a font table entry, so one inside a name goes as \'3b; braces and backslashes
// are escaped the same way, or they would be read as markup.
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
    const qsizetype textSize = content.text.size();
    // The hint allows half as much again as the text for markup; it is only a guess, since room()
    // grows the buffer when needed.
    RtfWriter writer(content.formats, emptyFormat, textSize + textSize / 2 + 64);
    for (size_t i = 0; i < content.spans.size(); ++i) {
        const StyledSpan &span = content.spans[i];
        const qsizetype end = content.spanEnd(i);
        if (end > span.start)
            writer.append(QStringView(content.text).mid(span.start, end - span.start), span.format);
    }
    return writer.finish();
}

namespace {

// The most a font table entry and a colour table entry can take, and the rest of the tables.
qsizetype fontEntryRoom(const QString &name)
{
    return 32 + 12 * name.size();
}
// An entry with three-digit values, \red255\green255\blue255; is 25 bytes long.
constexpr qsizetype kColourEntryRoom = 40;
// The fixed text in tables() comes to 70 bytes. Whoever lengthens it must keep it within this
// figure, or the head no longer fits before the text.
constexpr qsizetype kTablesFrame = 128;

QByteArray tables(const QStringList &fonts, const std::vector<ColourValue> &colours)
{
    QByteArray out;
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
    return out;
}

} // namespace

RtfWriter::RtfWriter(const QList<CharFormat> &formats, const CharFormat &emptyFormat,
                     qsizetype sizeHint)
    : m_formats(formats)
    , m_emptyFormat(emptyFormat)
    , m_fontOf(size_t(formats.size()), -1)
    , m_colourOf(size_t(formats.size()), -1)
{
    m_tableRoom = kTablesFrame + fontEntryRoom(emptyFormat.font);
    // Every look is counted, used or not and repeated fonts too, because the tables are built only
    // in finish(). The head can then be shorter than the room but not longer.
    for (const CharFormat &f : formats)
        m_tableRoom += fontEntryRoom(f.font) + kColourEntryRoom;
    m_out.reserve(m_tableRoom + std::max<qsizetype>(sizeHint, 0));
    m_out.resize(m_tableRoom);
    m_size = m_tableRoom;
}

void RtfWriter::tableEntries(int format)
{
    const CharFormat &f = m_formats[format];
    const auto font = m_fontNumber.constFind(f.font);
    if (font != m_fontNumber.constEnd()) {
        m_fontOf[size_t(format)] = font.value();
    } else {
        // The number is taken before the name is appended, so fonts count from 0; colours below
        // are numbered after the push and count from 1.
        m_fontOf[size_t(format)] = int(m_fonts.size());
        m_fontNumber.insert(f.font, int(m_fonts.size()));
        m_fonts.append(f.font);
    }
    // Entry 0 is the reader's default colour, so ours start at 1. The reader takes a table
    // of any length, so every colour gets an entry.
    const ColourValue c = f.colour & 0xffffff;
    const auto colour = m_colourNumber.constFind(c);
    if (colour != m_colourNumber.constEnd()) {
        m_colourOf[size_t(format)] = colour.value();
    } else {
        m_colours.push_back(c);
        m_colourOf[size_t(format)] = int(m_colours.size());
        m_colourNumber.insert(c, int(m_colours.size()));
    }
}

char *RtfWriter::room(qsizetype n)
{
    // Growing by at least half keeps the number of reallocations low. A resize may move the
    // buffer, so a pointer from an earlier call must not be used after this one.
    if (m_size + n > m_out.size())
        m_out.resize(std::max(m_size + n, m_out.size() + m_out.size() / 2));
    return m_out.data() + m_size;
}

// A control word; the space that ends it is written only if text follows.
void RtfWriter::word(const char *name, long long param, bool withParam)
{
    // Enough for the backslash, the longest name used here (ulnone) and a 20-character number; a
    // much longer name would need more.
    char *p = room(48);
    *p++ = '\\';
    while (*name)
        *p++ = *name++;
    if (withParam)
        p = putNumber(p, param);
    m_size = p - m_out.data();
    m_delimit = true;
}

void RtfWriter::append(QStringView s, int format)
{
    const qsizetype n = s.size();
    if (n == 0)
        return;
    if (m_fontOf[size_t(format)] < 0)
        tableEntries(format);
    const CharFormat &f = m_formats[format];
    const bool first = m_previous < 0;
    // For the first text there is no earlier look, so f stands in for it and the first flag forces
    // the words out.
    const CharFormat &was = first ? f : m_formats[m_previous];
    const size_t now = size_t(format), before = size_t(first ? format : m_previous);
    if (first || m_fontOf[now] != m_fontOf[before])
        word("f", m_fontOf[now]);
    // \fs counts in half points: 12 points are written as \fs24.
    if (first || f.pointSize != was.pointSize)
        word("fs", 2LL * f.pointSize);
    if (first || m_colourOf[now] != m_colourOf[before])
        word("cf", m_colourOf[now]);
    // The head ends in \plain, which turns bold, italic and underline off, so the first look
    // writes only those that are on. Later looks write each change, such as \b0 for the end of
    // bold.
    if (first ? f.bold : f.bold != was.bold)
        toggle("b", f.bold);
    if (first ? f.italic : f.italic != was.italic)
        toggle("i", f.italic);
    if (first ? f.underline : f.underline != was.underline)
        word(f.underline ? "ul" : "ulnone", 0, false);
    m_previous = format;

    // Read only now, since the words written above set m_delimit. The loop works on a local copy
    // and stores it back at the end.
    bool delimit = m_delimit;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype blockEnd = std::min(n, i + kBlock);
        // One request covers the whole block, so the inner loop can write through p without
        // checking.
        char *p = room((blockEnd - i + 1) * kMostPerUnit);
        for (; i < blockEnd; ++i) {
            const char16_t c = s[i].unicode();
            if (c >= 0x20 && c < 0x7f && c != '\\' && c != '{' && c != '}') {
                if (delimit) {
                    *p++ = ' ';
                    delimit = false;
                }
                *p++ = char(c);
            } else if (c == '\r' && i + 1 < n && s[i + 1] == u'\n') {
                // The raw line end after \par already ends the control word and is ignored by
                // readers, so the next text needs no space.
                std::copy_n("\\par\r\n", 6, p);
                p += 6;
                delimit = false;
                // Skips the LF of the pair. When the CR is the last unit of a block this steps one
                // past blockEnd, and the next block starts after the LF.
                ++i;
            } else if (c == '\t') {
                std::copy_n("\\tab", 4, p);
                p += 4;
                // Text right after \tab would be read as part of the word, and a leading space
                // would be swallowed, so "a" after a tab gives "\tab a".
                delimit = true;
            } else if (c == '\\' || c == '{' || c == '}') {
                *p++ = '\\';
                *p++ = char(c);
                delimit = false;
            } else if (c < 0x20) {
                // Other controls (a lone CR or LF among them) keep their code; as bytes
                // readers drop them, so they go as characters.
                *p++ = '\\';
                *p++ = 'u';
                p = putNumber(p, c);
                *p++ = '?';
                delimit = false;
            } else if (c < 0x80) {
                p = putHex(p, static_cast<unsigned char>(c));
                delimit = false;
            } else {
                *p++ = '\\';
                *p++ = 'u';
                p = putNumber(p, c > 32767 ? int(c) - 65536 : int(c));
                const unsigned char fallback = RtfCodePage::encode1252(c);
                if (fallback)
                    p = putHex(p, fallback);
                else
                    *p++ = '?';
                delimit = false;
            }
        }
        // Must be updated before the next block, as room() measures from m_size.
        m_size = p - m_out.data();
    }
    m_delimit = delimit;
}

QByteArray RtfWriter::finish()
{
    if (m_fonts.isEmpty())
        m_fonts.append(m_emptyFormat.font);
    // The tables go last into the room left before the text; what is left over goes by
    // moving the start of the array, not the text.
    const QByteArray head = tables(m_fonts, m_colours);
    // The head is placed to end exactly where the text begins: with 300 bytes of room and a head
    // of 120, it goes to offset 180, and those first 180 bytes are removed below.
    const qsizetype spare = m_tableRoom - head.size();
    std::copy_n(head.constData(), head.size(), m_out.data() + spare);
    m_out.resize(m_size);
    m_out.append('}');
    m_out.remove(0, spare);
    m_size = m_tableRoom = 0;
    m_previous = -1;
    m_delimit = false;
    m_fonts.clear();
    m_colours.clear();
    m_fontNumber.clear();
    m_colourNumber.clear();
    return std::exchange(m_out, QByteArray());
}
