// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sci {

// A test's count of the bytes lookups (a position, a piece of text, looks) read through
// Scintilla while it lives, so that a test can see no lookup walks the document again. No
// count is kept otherwise.
class LookupReads
{
public:
    LookupReads() { s_bytes = &m_bytes; }
    ~LookupReads() { s_bytes = nullptr; }
    LookupReads(const LookupReads &) = delete;
    LookupReads &operator=(const LookupReads &) = delete;
    long long bytes() const { return m_bytes; }

    // A lookup read n bytes.
    static void count(int n)
    {
        if (s_bytes && n > 0)
            *s_bytes += n;
    }

private:
    static inline long long *s_bytes = nullptr;
    long long m_bytes = 0;
};

} // namespace sci
