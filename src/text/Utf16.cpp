// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf16.h"

#include "text/Utf8.h"

namespace {

inline bool isHigh(char16_t u)
{
    return u >= 0xd800 && u < 0xdc00;
}
inline bool isLow(char16_t u)
{
    return u >= 0xdc00 && u < 0xe000;
}

void appendUnit(char16_t unit, bool bigEndian, QByteArray &out)
{
    // For U+20AC, low is AC and high is 20.
    const char low = char(unit & 0xff), high = char(unit >> 8);
    if (bigEndian) {
        out.append(high);
        out.append(low);
    } else {
        out.append(low);
        out.append(high);
    }
}

// The character at data[i], or 0xFFFD for a byte that starts none; *used its bytes.
// Surrogate numbers in three bytes are taken as they are.
char32_t decodeAt(const unsigned char *p, qsizetype length, qsizetype i, qsizetype *used)
{
    const unsigned char b = p[i];
    *used = 1;
    if (b < 0x80)
        return b;
    int extra = 0;
    char32_t c = 0, least = 0;
    // C0 and C1 could only begin overlong forms of ASCII, and lead bytes above F4 only numbers
    // beyond U+10FFFF, so both fall through to the replacement character.
    if (b >= 0xc2 && b <= 0xdf) {
        extra = 1, c = b & 0x1f, least = 0x80;
    } else if (b >= 0xe0 && b <= 0xef) {
        extra = 2, c = b & 0x0f, least = 0x800;
    } else if (b >= 0xf0 && b <= 0xf4) {
        extra = 3, c = b & 0x07, least = 0x10000;
    } else {
        return 0xfffd;
    }
    // The character is cut off by the end of the text. As *used stays 1, the bytes after the lead
    // are decoded afresh: a final E2 82 gives two U+FFFD.
    if (length - i <= extra)
        return 0xfffd;
    for (int k = 1; k <= extra; ++k) {
        if (!isUtf8Continuation(p[i + k]))
            return 0xfffd;
        c = (c << 6) | (p[i + k] & 0x3f);
    }
    // Refuses numbers written in more bytes than they need, such as E0 80 AF, which yields 2F,
    // below 0x800; F4 90 80 80 yields 0x110000 and is past the last character.
    if (c < least || c > 0x10ffff)
        return 0xfffd;
    *used = extra + 1;
    return c;
}

} // namespace

void appendUtf16AsUtf8(const char16_t *units, qsizetype count, QByteArray &out)
{
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            out.append(char(u));
        } else if (u < 0x800) {
            out.append(char(0xc0 | (u >> 6)));
            out.append(char(0x80 | (u & 0x3f)));
        } else if (isHigh(u) && i + 1 < count && isLow(units[i + 1])) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            const char32_t c = 0x10000 + ((char32_t(u) - 0xd800) << 10) + (units[i + 1] - 0xdc00);
            // Passes the low half, which would otherwise be written again as a lone surrogate.
            ++i;
            out.append(char(0xf0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3f)));
            out.append(char(0x80 | ((c >> 6) & 0x3f)));
            out.append(char(0x80 | (c & 0x3f)));
        } else {
            // Lone surrogates included.
            out.append(char(0xe0 | (u >> 12)));
            out.append(char(0x80 | ((u >> 6) & 0x3f)));
            out.append(char(0x80 | (u & 0x3f)));
        }
    }
}

void appendUtf8AsUtf16(const char *data, qsizetype length, bool bigEndian, QByteArray &out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    for (qsizetype i = 0; i < length;) {
        qsizetype used = 1;
        const char32_t c = decodeAt(p, length, i, &used);
        i += used;
        if (c >= 0x10000) {
            // The reverse split: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D and
            // lower ten bits DE00.
            appendUnit(char16_t(0xd800 + ((c - 0x10000) >> 10)), bigEndian, out);
            appendUnit(char16_t(0xdc00 + ((c - 0x10000) & 0x3ff)), bigEndian, out);
        } else {
            // Lone surrogates and U+FFFD also come here, as they fit one unit.
            appendUnit(char16_t(c), bigEndian, out);
        }
    }
}
