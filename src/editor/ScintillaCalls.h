// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <climits>
#include <functional>

// Named wrappers around the raw Scintilla messages the editor's parts send. Positions
// here are Scintilla's: bytes of the UTF-8 text.
namespace sci {

// Large pieces keep the number of editor calls small without a second copy of a huge
// document in memory.
constexpr int kPiece = 1 << 22;

inline int length(const QsciScintillaBase &e)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

// Bytes of text the editor has read or asked Scintilla to step over, in all: what a test
// watches so that no position lookup walks the document again.
long long &steppedBytes();

// The bytes of [pos, pos + n), contiguous. Moves Scintilla's gap out of the range.
inline const char *rangePointer(const QsciScintillaBase &e, int pos, int n)
{
    steppedBytes() += n > 0 ? n : 0;
    return reinterpret_cast<const char *>(
        e.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, pos, long(n)));
}
// The same, for the one read of each byte that writes its waiting style (not a lookup).
inline const char *rangeToStyle(const QsciScintillaBase &e, int pos, int n)
{
    return reinterpret_cast<const char *>(
        e.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, pos, long(n)));
}

inline int lineCount(const QsciScintillaBase &e)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
}
inline int lineFromByte(const QsciScintillaBase &e, int pos)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos));
}
inline int lineStart(const QsciScintillaBase &e, int line)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
}
// Scintilla's line character index: the characters (in the index's units) before line,
// for 0 <= line <= lineCount, and the line that holds a character.
inline int charactersBeforeLine(const QsciScintillaBase &e, int line, int units)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line, long(units)));
}
inline int lineFromCharacter(const QsciScintillaBase &e, int position, int units)
{
    return int(
        e.SendScintilla(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION, position, long(units)));
}

inline int selectionStart(const QsciScintillaBase &e)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
}
inline int selectionEnd(const QsciScintillaBase &e)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
}
// Whether pos stands between the CR and the LF of a line break.
inline bool insideCrLf(const QsciScintillaBase &e, int pos)
{
    return pos > 0 && e.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, pos) == '\n' &&
           e.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, pos - 1) == '\r';
}
// pos, or when it splits a CR LF pair, the position after the pair (dir > 0) or before it.
inline int outsideCrLf(const QsciScintillaBase &e, int pos, int dir)
{
    return insideCrLf(e, pos) ? (dir > 0 ? pos + 1 : pos - 1) : pos;
}
// Selects [anchor, caret). An end that would split a line break moves out of it: an empty
// selection to after the pair, a selection's ends outwards so it holds the pair whole.
inline void setSelection(const QsciScintillaBase &e, int anchor, int caret)
{
    if (anchor == caret) {
        anchor = caret = outsideCrLf(e, caret, 1);
    } else {
        const int dir = caret > anchor ? 1 : -1;
        anchor = outsideCrLf(e, anchor, -dir);
        caret = outsideCrLf(e, caret, dir);
    }
    e.SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, long(caret));
}

inline int styleAt(const QsciScintillaBase &e, int pos)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos)) & 0xff;
}
// Inserts n bytes at pos through the target, leaving the selection alone.
inline void insertAt(const QsciScintillaBase &e, int pos, const char *bytes, int n)
{
    e.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, pos);
    e.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, pos);
    e.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(n), bytes);
}
// Room for about `more` bytes beyond the text, asked for at once: Scintilla's own growth
// would copy the document again and again, old and new copy held together.
inline void makeRoomFor(const QsciScintillaBase &e, double more)
{
    e.SendScintilla(QsciScintillaBase::SCI_ALLOCATE,
                    long(std::min(double(INT_MAX / 2), length(e) + more)) + (1 << 20));
}
// Gives [pos, pos + n) the styles, one per byte.
inline void setStyles(const QsciScintillaBase &e, int pos, const char *styles, int n)
{
    if (n <= 0)
        return;
    e.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, pos, 0xff);
    e.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, n, styles);
}
// Gives [pos, pos + n) one style.
inline void fillStyle(const QsciScintillaBase &e, int pos, int n, int style)
{
    if (n <= 0)
        return;
    e.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, pos, 0xff);
    e.SendScintilla(QsciScintillaBase::SCI_SETSTYLING, n, style);
}

// A piece of text with its styles, as Scintilla hands them out: byte, style, byte, ...
struct StyledPiece
{
    int pos; // of the first byte
    int n;
    const char *cells;
    unsigned char byte(int i) const { return static_cast<unsigned char>(cells[2 * i]); }
    int style(int i) const { return static_cast<unsigned char>(cells[2 * i + 1]); }
};
// Hands visit the styled text of [from, to) in large pieces. The styles are read as they
// stand: callers go through StyleGate, which writes waiting styles first.
void forEachStyledPiece(const QsciScintillaBase &e, int from, int to,
                        const std::function<void(const StyledPiece &)> &visit);

// The first match of what in [from, to) under Scintilla's search flags, searching backward
// when from > to; its start, and its end in *matchEnd, or -1 when there is none.
inline int searchRange(const QsciScintillaBase &e, int from, int to, int flags, const char *what,
                       int n, int *matchEnd)
{
    e.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, flags);
    e.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, from, long(to));
    const int at = int(e.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                       static_cast<unsigned long>(n), what));
    if (at >= 0 && matchEnd)
        *matchEnd = int(e.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND));
    return at;
}
// Replaces the bytes [from, to) with n bytes, leaving the selection alone.
inline void replaceRange(const QsciScintillaBase &e, int from, int to, const char *bytes, int n)
{
    e.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, from, long(to));
    e.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(n), bytes);
}

} // namespace sci
