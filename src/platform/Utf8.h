// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Checks UTF-8 a piece at a time, so a file can be checked while it streams in.
class Utf8Validator
{
public:
    void feed(const char *data, std::size_t length);
    bool valid() const { return m_ok && m_need == 0; }

private:
    int m_need = 0;
    unsigned char m_low = 0x80, m_high = 0xbf;
    bool m_ok = true;
};

// Length of the UTF-8 sequence that begins with lead (1 for anything that cannot lead one).
int utf8SequenceLength(unsigned char lead);
