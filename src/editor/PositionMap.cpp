// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PositionMap.h"

#include "editor/ScintillaCalls.h"
#include "text/Utf8.h"

#include <algorithm>

namespace {

using Base = QsciScintillaBase;
// Converts between bytes, UTF-16 units and whole characters in two stages: Scintilla's line index
// gives the line and the count before it, then the offset is worked out inside that line. Where
// the line has as many bytes as units, that is plain addition and no text is read. The lookups
// rely on the index that attach() allocates, so it has to run first for each document.
constexpr int kUtf16 = Base::SC_LINECHARACTERINDEX_UTF16;
constexpr int kUtf32 = Base::SC_LINECHARACTERINDEX_UTF32;

} // namespace

void PositionMap::attach() const
{
    sci::allocateLineCharacterIndex(m_editor, kUtf16 | kUtf32);
}

int PositionMap::textLength() const
{
    // Asking for the line after the last one gives the count before the document's end, which is
    // the whole text.
    return sci::charactersBeforeLine(m_editor, sci::lineCount(m_editor), kUtf16);
}

int PositionMap::toByte(int position) const
{
    if (position <= 0)
        return 0;
    const int length = sci::length(m_editor);
    if (position >= textLength())
        return length;
    const int line = sci::lineFromCharacter(m_editor, position, kUtf16);
    const int start = sci::lineStart(m_editor, line);
    const int offset = position - sci::charactersBeforeLine(m_editor, line, kUtf16);
    const int end =
        line + 1 < sci::lineCount(m_editor) ? sci::lineStart(m_editor, line + 1) : length;
    // A line of ASCII has as many bytes as positions.
    if (end - start == sci::charactersBeforeLine(m_editor, line + 1, kUtf16) - (position - offset))
        return start + offset;
    // For a line holding "aé" and CR LF, 5 bytes but 4 units, offset 2 (the CR) becomes byte 3.
    return start + int(utf8OffsetOfUtf16(sci::rangePointer(m_editor, start, end - start),
                                         size_t(end - start), size_t(offset)));
}

int PositionMap::unitsBefore(int bytePos, int units) const
{
    const int length = sci::length(m_editor);
    bytePos = std::clamp(bytePos, 0, length);
    const int line = sci::lineFromByte(m_editor, bytePos);
    const int start = sci::lineStart(m_editor, line);
    const int before = sci::charactersBeforeLine(m_editor, line, units);
    if (bytePos == start)
        return before;
    const int end =
        line + 1 < sci::lineCount(m_editor) ? sci::lineStart(m_editor, line + 1) : length;
    if (end - start == sci::charactersBeforeLine(m_editor, line + 1, units) - before)
        return before + (bytePos - start);
    // Reads no further than four bytes past bytePos, so a place early in a long line does not cost
    // the whole line. At the document's end n equals seen, and the loop's check keeps p[n] from
    // being read.
    const int seen = std::min(end, bytePos + 4) - start;
    const char *p = sci::rangePointer(m_editor, start, seen);
    int n = bytePos - start;
    while (n > 0 && n < seen && isUtf8Continuation(p[n]))
        --n; // inside a character
    return before + (units == kUtf16 ? int(utf16Length(p, size_t(n)))
                                     : int(utf8CharacterCount(p, size_t(n))));
}

int PositionMap::toChar(int bytePos) const
{
    return bytePos <= 0 ? 0 : unitsBefore(bytePos, kUtf16);
}

int PositionMap::characterOffset(int bytePos) const
{
    return bytePos <= 0 ? 0 : unitsBefore(bytePos, kUtf32);
}

int PositionMap::byteOfCharacterOffset(int offset) const
{
    if (offset <= 0)
        return 0;
    const int length = sci::length(m_editor);
    const int lines = sci::lineCount(m_editor);
    // Offsets at or past the end leave here, so the line found below is a real one and line + 1 is
    // at most the line count.
    if (offset >= sci::charactersBeforeLine(m_editor, lines, kUtf32))
        return length;
    const int line = sci::lineFromCharacter(m_editor, offset, kUtf32);
    const int start = sci::lineStart(m_editor, line);
    const int end = line + 1 < lines ? sci::lineStart(m_editor, line + 1) : length;
    int wanted = offset - sci::charactersBeforeLine(m_editor, line, kUtf32);
    if (end - start == sci::charactersBeforeLine(m_editor, line + 1, kUtf32) - (offset - wanted))
        return start + wanted;
    const char *p = sci::rangePointer(m_editor, start, end - start);
    int b = 0;
    for (; b < end - start; ++b) {
        // Each character's first byte lowers wanted, and the one that finds it at 0 ends the loop.
        // For "éa" and wanted 1, byte 0 lowers it to 0, byte 1 is skipped as a continuation and
        // byte 2 is the answer.
        if (!isUtf8Continuation(p[b]) && wanted-- == 0)
            break;
    }
    return start + b;
}
