// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/CodePage1252.h"

#include <QString>

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page agrees with Latin-1.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t fromCp1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHigh1252[byte - 0x80] : char16_t(byte);
}

int toCp1252(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return int(character);
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] == character)
            return 0x80 + i;
    return -1;
}

// Both directions go through UTF-16, whose conversions to and from UTF-8 are Qt's.
void appendCp1252AsUtf8(const char *data, qsizetype length, QByteArray &out)
{
    QString text(length, Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < length; ++i)
        o[i] = fromCp1252(static_cast<unsigned char>(data[i]));
    out += text.toUtf8();
}

bool appendUtf8AsCp1252(const char *data, qsizetype length, QByteArray &out, char32_t *unstorable)
{
    // A byte that is not UTF-8 comes out as U+FFFD, which the code page lacks.
    const QString text = QString::fromUtf8(data, length);
    const qsizetype before = out.size();
    out.resize(before + text.size());
    char *o = out.data() + before;
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), p[++i]);
        const int byte = toCp1252(c);
        if (byte < 0) {
            *unstorable = c;
            out.resize(o - out.constData());
            return false;
        }
        *o++ = char(byte);
    }
    out.resize(o - out.constData());
    return true;
}
