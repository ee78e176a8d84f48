// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Checks UTF-8 a piece at a time, so a file can be checked while it streams in.
class Utf8Validator
{
public:
    void feed(const char *data, std::size_t length);
    bool valid() const { return m_ok && m_need == 0; }
    // True once a byte was seen that no valid UTF-8 can contain there.
    bool failed() const { return !m_ok; }

private:
    int m_need = 0;
    unsigned char m_low = 0x80, m_high = 0xbf;
    bool m_ok = true;
};

// Length of the UTF-8 sequence that begins with lead (1 for anything that cannot lead one).
int utf8SequenceLength(unsigned char lead);

// Number of UTF-16 code units that the UTF-8 bytes decode to (each byte that cannot start
// a character of its own counts as nothing, as in valid UTF-8). Fast over ASCII.
std::size_t utf16Length(const char *data, std::size_t length);
// Byte offset of the first character boundary at or past `units` UTF-16 code units into
// data, or length when the text is shorter.
std::size_t utf8OffsetOfUtf16(const char *data, std::size_t length, std::size_t units);
