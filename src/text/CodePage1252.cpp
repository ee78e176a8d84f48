// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/CodePage1252.h"

#include "text/Utf8.h"

#include <cstdint>
#include <cstring>

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page agrees with Latin-1.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Length of the run of ASCII bytes at the start of data, found eight bytes at a time.
qsizetype asciiRun(const char *data, qsizetype length)
{
    qsizetype i = 0;
    while (length - i >= 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        if (word & kHighBits)
            break;
        i += 8;
    }
    while (i < length && static_cast<unsigned char>(data[i]) < 0x80)
        ++i;
    return i;
}

// Copies the ASCII bytes from data[i] on, which both encodings share, and moves past them.
void copyAsciiRun(const char *data, qsizetype length, qsizetype &i, char *&o)
{
    const qsizetype ascii = asciiRun(data + i, length - i);
    std::memcpy(o, data + i, size_t(ascii));
    o += ascii;
    i += ascii;
}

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

// Both conversions write into room made beforehand: appending a byte at a time made
// loading a big file about a third slower.
void appendCp1252AsUtf8(const char *data, qsizetype length, QByteArray &out)
{
    const qsizetype before = out.size();
    out.resize(before + 3 * length);
    char *o = out.data() + before;
    qsizetype i = 0;
    while (i < length) {
        copyAsciiRun(data, length, i, o);
        if (i == length)
            break;
        const char16_t c = fromCp1252(static_cast<unsigned char>(data[i++]));
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *o++ = char(0x80 | (c & 0x3F));
    }
    out.resize(o - out.constData());
}

bool appendUtf8AsCp1252(const char *data, qsizetype length, QByteArray &out, char32_t *unstorable)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const qsizetype before = out.size();
    out.resize(before + length);
    char *o = out.data() + before;
    qsizetype i = 0;
    bool ok = true;
    while (i < length) {
        copyAsciiRun(data, length, i, o);
        if (i == length)
            break;
        const int n = utf8SequenceLength(p[i]);
        char32_t c = 0xFFFD;
        if (n > 1 && length - i >= n) {
            c = p[i] & (0x7F >> n);
            for (int k = 1; k < n && c != 0xFFFD; ++k)
                c = (p[i + k] & 0xC0) == 0x80 ? (c << 6) | (p[i + k] & 0x3F) : char32_t(0xFFFD);
        }
        const int byte = toCp1252(c); // none for U+FFFD
        if (byte < 0) {
            *unstorable = c;
            ok = false;
            break;
        }
        *o++ = char(byte);
        i += n;
    }
    out.resize(o - out.constData());
    return ok;
}
