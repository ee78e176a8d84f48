// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ScintillaCalls.h"

#include "editor/EditorSizes.h"

#include <algorithm>
#include <vector>

namespace sci {

namespace {
// Scintilla's Sci_TextRange, which QScintilla does not publish.
struct TextRange
{
    long cpMin;
    long cpMax;
    char *text;
};
} // namespace

void copyRange(const QsciScintillaBase &e, int from, int to, char *out)
{
    TextRange range{from, to, out};
    e.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, 0, reinterpret_cast<long>(&range));
}

void forEachStyledPiece(const QsciScintillaBase &e, int from, int to,
                        const std::function<void(const StyledPiece &)> &visit)
{
    if (from >= to)
        return;
    // Two cells per byte, and two more for the pair of NULs Scintilla writes after the last: a
    // range of 10 bytes takes 22. Sized for the largest piece, so one buffer serves them all.
    std::vector<char> cells(2 * size_t(std::min(sizes::kPiece, to - from)) + 2);
    for (int pos = from; pos < to; pos += sizes::kPiece) {
        const int n = std::min(sizes::kPiece, to - pos);
        TextRange range{pos, long(pos) + n, cells.data()};
        e.SendScintilla(QsciScintillaBase::SCI_GETSTYLEDTEXT, 0, reinterpret_cast<long>(&range));
        // The next piece overwrites cells, so visit must copy whatever it wants to keep after it
        // returns.
        visit(StyledPiece{pos, n, cells.data()});
    }
}

} // namespace sci
