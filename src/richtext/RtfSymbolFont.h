// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Symbol font's encoding: its bytes are glyph numbers (Greek letters from 0x41, arrows,
// math signs, the 0xB7 bullet), read as the Unicode characters those glyphs show.
namespace RtfSymbolFont {

// The character of a byte in the Symbol font; U+FFFD for a byte with no glyph.
char16_t character(unsigned char byte);

} // namespace RtfSymbolFont
