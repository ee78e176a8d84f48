// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Byte classes and position counting over UTF-8 text, without decoding it.

// A byte that continues a character (10xxxxxx); every other byte starts one.
constexpr bool isUtf8Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}
constexpr bool isUtf8Continuation(char byte)
{
    return isUtf8Continuation(static_cast<unsigned char>(byte));
}
// UTF-16 code units of the character a byte starts: none for a continuation byte, two
// for the lead byte of a character beyond 16 bits.
constexpr std::size_t utf16UnitsOf(unsigned char byte)
{
    return isUtf8Continuation(byte) ? 0 : byte >= 0xF0 ? 2 : 1;
}

// Whether no byte is beyond ASCII.
bool isAscii(const char *data, std::size_t length);
// Whole characters in the bytes: each byte that starts one.
std::size_t utf8CharacterCount(const char *data, std::size_t length);

// Number of UTF-16 code units that the UTF-8 bytes decode to (each byte that cannot start
// a character of its own counts as nothing, as in valid UTF-8). Fast over ASCII.
std::size_t utf16Length(const char *data, std::size_t length);
// Byte offset of the first character boundary at or past `units` UTF-16 code units into
// data, or length when the text is shorter.
std::size_t utf8OffsetOfUtf16(const char *data, std::size_t length, std::size_t units);
