// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ParagraphEdge.h"

#include "editor/ScintillaCalls.h"

#include <cstring>

namespace ParagraphEdge {

namespace {

bool blanksOnly(const char *text, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (text[i] != ' ' && text[i] != '\t')
            return false;
    return true;
}

// Lines are found here by their LFs; a lone CR, a line break to Scintilla, shows as fewer
// lines than Scintilla counts up to the place reached.
std::optional<int> ifLinesAgree(const QsciScintillaBase &editor, int pos, int line, int result)
{
    if (sci::lineFromByte(editor, pos) != line)
        return std::nullopt;
    return result;
}

} // namespace

std::optional<int> up(const QsciScintillaBase &editor, int pos)
{
    // Scintilla's Document::ParaUp: from the line above the caret's, over lines of blanks,
    // then over the others; the paragraph starts after the line of blanks that ends them,
    // or at the start of the text.
    const int first = sci::lineFromByte(editor, pos) - 1;
    if (first < 0)
        return 0;
    int contentEnd = sci::lineEnd(editor, first);
    const char *text = sci::rawRange(editor, 0, contentEnd);
    bool inParagraph = false;
    int belowStart = sci::lineStart(editor, first + 1);
    for (int line = first;; --line) {
        const void *lf = contentEnd > 0 ? memrchr(text, '\n', std::size_t(contentEnd)) : nullptr;
        const int start = lf ? int(static_cast<const char *>(lf) - text) + 1 : 0;
        const bool blank = blanksOnly(text, start, contentEnd);
        if (!inParagraph)
            inParagraph = !blank;
        else if (blank)
            return ifLinesAgree(editor, start, line, belowStart);
        if (start == 0)
            return ifLinesAgree(editor, 0, line, 0);
        belowStart = start;
        // The line above ends with CR LF or LF.
        contentEnd = start - 1;
        if (contentEnd > 0 && text[contentEnd - 1] == '\r')
            --contentEnd;
    }
}

std::optional<int> down(const QsciScintillaBase &editor, int pos)
{
    // Scintilla's Document::ParaDown: over lines that are not blanks alone, then over those
    // that are; the start of the line reached, or the end of the last line. Offsets here
    // count from the start of the caret's line.
    const int firstLine = sci::lineFromByte(editor, pos);
    const int from = sci::lineStart(editor, firstLine);
    const int length = sci::length(editor) - from;
    const char *text = length > 0 ? sci::rawRange(editor, from, length) : nullptr;
    bool pastParagraph = false;
    int start = 0;
    for (int line = firstLine;; ++line) {
        const void *lf =
            start < length ? std::memchr(text + start, '\n', std::size_t(length - start)) : nullptr;
        int contentEnd = lf ? int(static_cast<const char *>(lf) - text) : length;
        if (lf && contentEnd > start && text[contentEnd - 1] == '\r')
            --contentEnd;
        const bool blank = blanksOnly(text, start, contentEnd);
        if (blank)
            pastParagraph = true;
        else if (pastParagraph)
            return ifLinesAgree(editor, from + start, line, from + start);
        if (!lf)
            return ifLinesAgree(editor, from + start, line, from + contentEnd);
        start = int(static_cast<const char *>(lf) - text) + 1;
    }
}

} // namespace ParagraphEdge
