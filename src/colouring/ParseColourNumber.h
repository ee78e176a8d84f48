// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Reads the number at the start of text, the way colour slots are written:
// - blanks, tabs and line feeds anywhere are dropped first;
// - "&H" / "&O" (either case) read hexadecimal / octal digits: a value up to 16 bits is a
//   signed 16-bit number (so &HFFFF is -1), a larger one up to 32 bits a signed 32-bit
//   number; a trailing "&" makes it 32-bit (&HFFFF& is 65535). A value beyond 32 bits is
//   an overflow and gives 0, as does "&" followed by anything else;
// - otherwise an optional sign, digits, "." and digits, and an exponent "E" or "e" with an
//   optional sign and digits; "." is the decimal separator whatever the locale. Only E
//   marks an exponent ("1D3" reads as 1). A decimal too large for a double gives plus or
//   minus infinity, which is never used as a colour;
// - reading stops at the first character that cannot continue the number; no digit
//   gives 0.
double ParseColourNumber(const QString &text);
