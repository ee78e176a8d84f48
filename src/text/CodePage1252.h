// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// Windows-1252 made one-to-one: the five bytes it leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for the C1 controls of the same number, so every byte has a character
// and comes back from it.

// The character a byte stands for.
char16_t fromCp1252(unsigned char byte);
// The byte that stands for a character, or -1 when there is none.
int toCp1252(char32_t character);

// Appends the UTF-8 form of Windows-1252 bytes to out. Each byte is a character of its
// own, so a text may be converted a piece at a time.
void appendCp1252AsUtf8(const char *data, qsizetype length, QByteArray &out);
// Appends the Windows-1252 form of UTF-8 text to out. At the first character it cannot
// store (or a byte that is not UTF-8, given as U+FFFD) it stops, sets *unstorable and
// returns false.
bool appendUtf8AsCp1252(const char *data, qsizetype length, QByteArray &out, char32_t *unstorable);
