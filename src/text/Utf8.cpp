// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf8.h"

#include <cstdint>
#include <cstring>

void Utf8Validator::feed(const char *data, std::size_t length)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + length;
    while (m_ok && p < end) {
        if (m_need == 0) {
            // Most script text is ASCII: skip it eight bytes at a time.
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                if (word & 0x8080808080808080ull)
                    break;
                p += 8;
            }
            if (p == end)
                break;
            const unsigned char b = *p++;
            m_low = 0x80;
            m_high = 0xbf;
            if (b < 0x80)
                continue;
            if (b >= 0xc2 && b <= 0xdf)
                m_need = 1;
            else if (b == 0xe0)
                m_need = 2, m_low = 0xa0;
            else if ((b >= 0xe1 && b <= 0xec) || b == 0xee || b == 0xef)
                m_need = 2;
            else if (b == 0xed)
                m_need = 2, m_high = 0x9f;
            else if (b == 0xf0)
                m_need = 3, m_low = 0x90;
            else if (b >= 0xf1 && b <= 0xf3)
                m_need = 3;
            else if (b == 0xf4)
                m_need = 3, m_high = 0x8f;
            else
                m_ok = false;
        } else {
            const unsigned char b = *p++;
            if (b < m_low || b > m_high) {
                m_ok = false;
            } else {
                --m_need;
                m_low = 0x80;
                m_high = 0xbf;
            }
        }
    }
}

int utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 1;
}

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Code units of one byte: a continuation byte adds none, a four-byte lead two.
inline std::size_t unitsOf(unsigned char b) { return (b & 0xc0) == 0x80 ? 0 : b >= 0xf0 ? 2 : 1; }

} // namespace

std::size_t utf16Length(const char *data, std::size_t length)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    std::size_t units = 0, i = 0;
    while (i < length) {
        if (length - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (!(word & kHighBits)) {
                units += 8;
                i += 8;
                continue;
            }
        }
        units += unitsOf(p[i++]);
    }
    return units;
}

std::size_t utf8OffsetOfUtf16(const char *data, std::size_t length, std::size_t units)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    std::size_t counted = 0, i = 0;
    while (i < length && counted < units) {
        if (length - i >= 8 && units - counted >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (!(word & kHighBits)) {
                counted += 8;
                i += 8;
                continue;
            }
        }
        counted += unitsOf(p[i++]);
    }
    // Step over the continuation bytes of the character just entered.
    while (i < length && (p[i] & 0xc0) == 0x80)
        ++i;
    return i;
}
