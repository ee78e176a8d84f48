// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/Checksum.h"

#include <array>

namespace {
// Eight tables, so that eight bytes are taken a step: a 100 MB record in a fraction of a
// second on the worker.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// Table 0 holds what one byte does to the remainder, lowest bit first. Table k holds the same for
// a byte followed by k zero bytes.
constexpr Tables makeTables()
{
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xff];
    return t;
}
constexpr Tables kTables = makeTables();
} // namespace

std::uint32_t crc32(QByteArrayView bytes, std::uint32_t crc)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype n = bytes.size();
    // Undoes the inversion of the return value, so one piece's result can be passed in for the
    // next.
    crc = ~crc;
    while (n >= 8) {
        // The remainder is folded into the first four bytes. The first byte has seven after it and
        // so takes table 7, the last takes table 0.
        const std::uint32_t a = crc ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                       std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        crc = kTables[7][a & 0xff] ^ kTables[6][(a >> 8) & 0xff] ^ kTables[5][(a >> 16) & 0xff] ^
              kTables[4][a >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^
              kTables[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        crc = kTables[0][(crc ^ *p++) & 0xff] ^ (crc >> 8);
    return ~crc;
}
