// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>

// The 8-bit code pages of rich-text markup. Windows-1252 is known exactly; any other code
// page is read as Latin-1, which agrees with most of them on the printable ASCII range.
class RtfCodePage
{
public:
    explicit RtfCodePage(int codePage = 1252) : m_codePage(codePage) {}

    // The character a byte stands for.
    char16_t decode(unsigned char byte) const;
    // The Windows-1252 byte for a character above ASCII, or 0 when it has none.
    static unsigned char encode1252(char16_t character);

private:
    int m_codePage;
};
