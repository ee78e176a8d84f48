// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Position counting over UTF-8 text, without decoding it.

// Number of UTF-16 code units that the UTF-8 bytes decode to (each byte that cannot start
// a character of its own counts as nothing, as in valid UTF-8). Fast over ASCII.
std::size_t utf16Length(const char *data, std::size_t length);
// Byte offset of the first character boundary at or past `units` UTF-16 code units into
// data, or length when the text is shorter.
std::size_t utf8OffsetOfUtf16(const char *data, std::size_t length, std::size_t units);
