// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf8.h"

#include <cstdint>
#include <cstring>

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
