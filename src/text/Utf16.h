// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// UTF-16 as files hold it, to and from the UTF-8 the editor holds. A surrogate without its
// partner is not a character, but a file may hold one: it is kept as the three bytes
// UTF-8's scheme gives its number (ED A0 80 to ED BF BF), so that saving gives back the
// same code unit.

// Appends the UTF-8 form of units. Pairs become one four-byte character; a lone
// surrogate, wherever it stands, its three bytes.
void appendUtf16AsUtf8(const char16_t *units, qsizetype count, QByteArray &out);
// Appends the UTF-16 form of UTF-8 text, low byte first unless bigEndian. The three bytes
// of a lone surrogate give its code unit back; bytes that are no character give U+FFFD.
void appendUtf8AsUtf16(const char *data, qsizetype length, bool bigEndian, QByteArray &out);
