// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>

// The code pages of rich-text markup, by number (\ansicpgN, \cpgN) or font charset
// (\fcharsetN). The decoding itself is Qt's (ICU's) converters.
namespace RtfCodePage {

constexpr int kDefault = 1252;
// The Symbol font: its bytes are glyph numbers, read as the characters the glyphs show.
constexpr int kSymbol = -2;
// The other picture fonts (Wingdings and the like): bytes above ASCII are glyphs in the
// private use area, as Windows reads them.
constexpr int kDingbats = -3;

// The code page a font charset stands for; 0 when it means the document's own.
int ofCharset(int charset);

// The Windows-1252 byte for a character above ASCII, or 0 when it has none.
unsigned char encode1252(char16_t character);

} // namespace RtfCodePage
