// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfCodePage.h"

#include "text/CodePage1252.h"

char16_t RtfCodePage::decode(unsigned char byte) const
{
    return m_codePage == 1252 ? fromCp1252(byte) : char16_t(byte);
}

unsigned char RtfCodePage::encode1252(char16_t character)
{
    // The C1 controls that stand for the unused bytes get no fallback byte in markup.
    if (character >= 0x80 && character < 0xA0)
        return 0;
    const int byte = toCp1252(character);
    return byte < 0 ? 0 : static_cast<unsigned char>(byte);
}
