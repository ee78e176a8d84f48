// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf8.h"

#include <cstdint>
#include <cstring>

namespace {

// The top bit of each of eight bytes, which is set exactly when a byte is not ASCII.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

} // namespace

bool isAscii(const char *data, std::size_t length)
{
    // Gathers the bits of all bytes by OR, so one high bit anywhere survives to the final test.
    // Tail bytes land in the lowest byte, which the mask covers too.
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        any |= word;
    }
    for (; i < length; ++i)
        any |= static_cast<unsigned char>(data[i]);
    return (any & kHighBits) == 0;
}

std::size_t utf8CharacterCount(const char *data, std::size_t length)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < length; ++i)
        count += !isUtf8Continuation(data[i]);
    return count;
}

std::size_t utf16Length(const char *data, std::size_t length)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    std::size_t units = 0, i = 0;
    while (i < length) {
        if (length - i >= 8) {
            std::uint64_t word;
            // Copied because the address may not be aligned for a 64-bit read.
            std::memcpy(&word, p + i, 8);
            if (!(word & kHighBits)) {
                units += 8;
                i += 8;
                continue;
            }
        }
        units += utf16UnitsOf(p[i++]);
    }
    return units;
}

std::size_t utf8OffsetOfUtf16(const char *data, std::size_t length, std::size_t units)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    std::size_t counted = 0, i = 0;
    while (i < length && counted < units) {
        // Eight units must still be wanted, or the jump could pass the target.
        if (length - i >= 8 && units - counted >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (!(word & kHighBits)) {
                counted += 8;
                i += 8;
                continue;
            }
        }
        // A lead byte worth two units can overshoot: with units 1 inside a four-byte first
        // character, counted becomes 2 and the result is offset 4, after the whole character.
        counted += utf16UnitsOf(p[i++]);
    }
    // Step over the continuation bytes of the character just entered.
    while (i < length && isUtf8Continuation(p[i]))
        ++i;
    return i;
}
