// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RtfCodePage.h"

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the five unused ones stay C1 controls as in Latin-1.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t RtfCodePage::decode(unsigned char byte) const
{
    if (m_codePage == 1252 && byte >= 0x80 && byte < 0xA0)
        return kHigh1252[byte - 0x80];
    return byte;
}

unsigned char RtfCodePage::encode1252(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] == character && character >= 0x100)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}
