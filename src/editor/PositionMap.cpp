// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PositionMap.h"

#include "editor/ScintillaCalls.h"
#include "text/Utf8.h"

#include <algorithm>

int PositionMap::textLength() const
{
    const int length = sci::length(m_editor);
    if (length == 0)
        return 0;
    // Counted here: Scintilla steps character by character, many times slower on a huge text.
    return int(utf16Length(sci::rangePointer(m_editor, 0, length), size_t(length)));
}

int PositionMap::toByte(int position) const
{
    if (position <= 0)
        return 0;
    const int length = sci::length(m_editor);
    return int(utf8OffsetOfUtf16(sci::rangePointer(m_editor, 0, length), size_t(length), size_t(position)));
}

int PositionMap::toChar(int bytePos) const
{
    if (bytePos <= 0)
        return 0;
    const int length = sci::length(m_editor);
    bytePos = std::min(bytePos, length);
    const int seen = std::min(length, bytePos + 4);
    const char *p = sci::rangePointer(m_editor, 0, seen);
    while (bytePos > 0 && bytePos < seen && (static_cast<unsigned char>(p[bytePos]) & 0xc0) == 0x80)
        --bytePos; // inside a character
    return int(utf16Length(p, size_t(bytePos)));
}
