// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/LookupReads.h"
#include "editor/ScintillaLoader.h"

#include <Qsci/qsciscintillabase.h>

#include <QRect>

#include <algorithm>
#include <functional>

class QPainter;

// Named wrappers around the raw Scintilla messages the editor's parts send. Positions
// here are Scintilla's: bytes of the UTF-8 text.
namespace sci {

inline int length(const QsciScintillaBase &e)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

// The bytes of [pos, pos + n), contiguous. Moves Scintilla's gap out of the range.
inline const char *rawRange(const QsciScintillaBase &e, int pos, int n)
{
    return reinterpret_cast<const char *>(
        e.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, pos, long(n)));
}
// The same, for a lookup (a position, a piece of text, looks): what a test can count (see
// LookupReads). The one pass that writes waiting styles reads through rawRange.
inline const char *rangePointer(const QsciScintillaBase &e, int pos, int n)
{
    LookupReads::count(n);
    return rawRange(e, pos, n);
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
// An end of [anchor, caret) that would split a line break moves out of it: an empty
// selection to after the pair, a selection's ends outwards so it holds the pair whole.
inline void moveOutsideCrLf(const QsciScintillaBase &e, int &anchor, int &caret)
{
    if (anchor == caret) {
        anchor = caret = outsideCrLf(e, caret, 1);
    } else {
        const int dir = caret > anchor ? 1 : -1;
        anchor = outsideCrLf(e, anchor, -dir);
        caret = outsideCrLf(e, caret, dir);
    }
}
// Selects [anchor, caret), its ends moved out of line breaks.
inline void setSelection(const QsciScintillaBase &e, int anchor, int caret)
{
    moveOutsideCrLf(e, anchor, caret);
    e.SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, long(caret));
}

// ---- the view: points, lines on screen and scrolling, none of which wraps lines ----
inline int anchor(const QsciScintillaBase &e)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_GETANCHOR));
}
inline int positionBefore(const QsciScintillaBase &e, int pos)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE, pos));
}
inline int linesOnScreen(const QsciScintillaBase &e)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
}
inline int xOffset(const QsciScintillaBase &e)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET));
}
// The first display line shown, and scrolling to one (kept within the document).
inline int firstVisibleLine(const QsciScintillaBase &e)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
}
inline void setFirstVisibleLine(const QsciScintillaBase &e, int line)
{
    e.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, long(std::max(0, line)));
}
// The caret's x becomes the column that Up and Down keep to.
inline void chooseCaretX(const QsciScintillaBase &e)
{
    e.SendScintilla(QsciScintillaBase::SCI_CHOOSECARETX);
}
// Runs one of Scintilla's key commands (SCI_WORDLEFT, SCI_PARADOWN, ...) as its key would.
inline void keyCommand(const QsciScintillaBase &e, int command)
{
    e.SendScintilla(static_cast<unsigned int>(command));
}
// Removes [pos, pos + n) as a user's edit (undone with the edits around it as Scintilla
// joins them), leaving the selection where the removal puts it.
inline void deleteRange(const QsciScintillaBase &e, int pos, int n)
{
    e.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, pos, long(n));
}

inline int styleAt(const QsciScintillaBase &e, int pos)
{
    return int(e.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos)) & 0xff;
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

using Base = QsciScintillaBase;

// ---- the document ------------------------------------------------------------------------

inline unsigned char charAt(const Base &e, int pos)
{
    return static_cast<unsigned char>(e.SendScintilla(Base::SCI_GETCHARAT, pos));
}
// Copies [from, to) out, wherever Scintilla's gap lies; to holds to - from bytes and a NUL.
void copyRange(const Base &e, int from, int to, char *out);
inline void appendText(const Base &e, const char *bytes, qsizetype n)
{
    e.SendScintilla(Base::SCI_APPENDTEXT, static_cast<unsigned long>(n), bytes);
}
inline void clearAll(const Base &e)
{
    e.SendScintilla(Base::SCI_CLEARALL);
}
// Room for this many bytes in all, asked for at once.
inline void allocate(const Base &e, qint64 bytes)
{
    e.SendScintilla(Base::SCI_ALLOCATE, long(bytes));
}
// Replaces the selection with n bytes; returns where they start. The selection is left
// where Scintilla puts it.
inline int replaceSelection(const Base &e, const char *bytes, qsizetype n)
{
    e.SendScintilla(Base::SCI_TARGETFROMSELECTION);
    const int start = int(e.SendScintilla(Base::SCI_GETTARGETSTART));
    e.SendScintilla(Base::SCI_REPLACETARGET, static_cast<unsigned long>(n), bytes);
    return start;
}
// Inserts n bytes at pos through the target, leaving the selection alone.
inline void insertAt(const Base &e, int pos, const char *bytes, int n)
{
    e.SendScintilla(Base::SCI_SETTARGETSTART, pos);
    e.SendScintilla(Base::SCI_SETTARGETEND, pos);
    e.SendScintilla(Base::SCI_REPLACETARGET, static_cast<unsigned long>(n), bytes);
}
inline bool isReadOnly(const Base &e)
{
    return e.SendScintilla(Base::SCI_GETREADONLY) != 0;
}
// Scintilla's own flag alone: QScintilla's setReadOnly also turns the input method off and
// on, which the platform hears about each time.
inline void setReadOnly(const Base &e, bool readOnly)
{
    e.SendScintilla(Base::SCI_SETREADONLY, readOnly);
}
// Settings of each Scintilla document (a new one starts without them).
inline void setCodePageUtf8(const Base &e)
{
    e.SendScintilla(Base::SCI_SETCODEPAGE, long(Base::SC_CP_UTF8));
}
inline void setContainerLexer(const Base &e)
{
    e.SendScintilla(Base::SCI_SETLEXER, long(Base::SCLEX_CONTAINER));
}
inline void setLineBreaksCrLf(const Base &e)
{
    e.SendScintilla(Base::SCI_SETEOLMODE, long(Base::SC_EOL_CRLF));
}
// Scintilla's line character index, kept for the current document in these units.
inline void allocateLineCharacterIndex(const Base &e, int units)
{
    e.SendScintilla(Base::SCI_ALLOCATELINECHARACTERINDEX, long(units));
}
// Which change notices (SCN_MODIFIED) Scintilla sends.
inline long modEventMask(const Base &e)
{
    return long(e.SendScintilla(Base::SCI_GETMODEVENTMASK));
}
inline void setModEventMask(const Base &e, long mask)
{
    e.SendScintilla(Base::SCI_SETMODEVENTMASK, mask);
}

// ---- documents apart from the view --------------------------------------------------------

// Scintilla's document pointers, counted by reference: a view holds one on the document it
// shows, and whoever keeps one apart from a view holds another.
inline void *docPointer(const Base &e)
{
    return e.SendScintillaPtrResult(Base::SCI_GETDOCPOINTER);
}
// Shows doc (a new empty document for nullptr); the view lets go of the one it showed.
inline void setDocPointer(const Base &e, void *doc)
{
    e.SendScintilla(Base::SCI_SETDOCPOINTER, 0, doc);
}
inline void addRefDocument(const Base &e, void *doc)
{
    e.SendScintilla(Base::SCI_ADDREFDOCUMENT, 0, doc);
}
inline void releaseDocument(const Base &e, void *doc)
{
    e.SendScintilla(Base::SCI_RELEASEDOCUMENT, 0, doc);
}

// A new document for a loader (see ScintillaLoader.h). Asks for no room up front: making
// it zero-fills the text and styles on this thread. Scintilla also resets the view's line
// layout here, so the view must show an empty document.
inline ILoader *createLoader(const Base &e)
{
    return reinterpret_cast<ILoader *>(e.SendScintilla(Base::SCI_CREATELOADER, 0UL, 0L));
}

// ---- undo and the save point ------------------------------------------------------------

inline bool collectingUndo(const Base &e)
{
    return e.SendScintilla(Base::SCI_GETUNDOCOLLECTION) != 0;
}
inline void setUndoCollection(const Base &e, bool collect)
{
    e.SendScintilla(Base::SCI_SETUNDOCOLLECTION, long(collect));
}
inline void emptyUndoBuffer(const Base &e)
{
    e.SendScintilla(Base::SCI_EMPTYUNDOBUFFER);
}
inline bool canUndo(const Base &e)
{
    return e.SendScintilla(Base::SCI_CANUNDO) != 0;
}
inline bool canRedo(const Base &e)
{
    return e.SendScintilla(Base::SCI_CANREDO) != 0;
}
inline void undo(const Base &e)
{
    e.SendScintilla(Base::SCI_UNDO);
}
inline void redo(const Base &e)
{
    e.SendScintilla(Base::SCI_REDO);
}
// A step of its own in the history that changes nothing: undo and redo tell of it
// (SC_MOD_CONTAINER, with token) as they pass it.
inline void addUndoMarker(const Base &e, int token)
{
    e.SendScintilla(Base::SCI_ADDUNDOACTION, token, 0L);
}
inline void setSavePoint(const Base &e)
{
    e.SendScintilla(Base::SCI_SETSAVEPOINT);
}
// Everything between the two is one step to undo; pairs nest (see EditGroup).
inline void beginUndoAction(const Base &e)
{
    e.SendScintilla(Base::SCI_BEGINUNDOACTION);
}
inline void endUndoAction(const Base &e)
{
    e.SendScintilla(Base::SCI_ENDUNDOACTION);
}

// ---- caret, selections and the screen ---------------------------------------------------

inline int currentPos(const Base &e)
{
    return int(e.SendScintilla(Base::SCI_GETCURRENTPOS));
}
inline void goToPos(const Base &e, int pos)
{
    e.SendScintilla(Base::SCI_GOTOPOS, pos);
}
inline void goToLine(const Base &e, int line)
{
    e.SendScintilla(Base::SCI_GOTOLINE, line);
}
inline void scrollCaret(const Base &e)
{
    e.SendScintilla(Base::SCI_SCROLLCARET);
}
// Scrolls so that [secondary, primary) shows, primary first.
inline void scrollRange(const Base &e, int secondary, int primary)
{
    e.SendScintilla(Base::SCI_SCROLLRANGE, secondary, long(primary));
}
// Selects [anchor, caret) as given, a line break split or not (see setSelection).
inline void setSelectionAsIs(const Base &e, int anchor, int caret)
{
    e.SendScintilla(Base::SCI_SETSEL, anchor, long(caret));
}
inline bool selectionIsRectangle(const Base &e)
{
    return e.SendScintilla(Base::SCI_SELECTIONISRECTANGLE) != 0;
}
inline int selectionCount(const Base &e)
{
    return int(e.SendScintilla(Base::SCI_GETSELECTIONS));
}
inline int selectionCaret(const Base &e, int n)
{
    return int(e.SendScintilla(Base::SCI_GETSELECTIONNCARET, n));
}
inline int selectionAnchor(const Base &e, int n)
{
    return int(e.SendScintilla(Base::SCI_GETSELECTIONNANCHOR, n));
}
inline void setSelectionCaret(const Base &e, int n, int pos)
{
    e.SendScintilla(Base::SCI_SETSELECTIONNCARET, n, long(pos));
}
inline void setSelectionAnchor(const Base &e, int n, int pos)
{
    e.SendScintilla(Base::SCI_SETSELECTIONNANCHOR, n, long(pos));
}
// The byte nearest a point of the view; with `close`, -1 when no character is near it.
inline int positionFromPoint(const Base &e, int x, int y)
{
    return int(e.SendScintilla(Base::SCI_POSITIONFROMPOINT, x, long(y)));
}
inline int positionFromPointClose(const Base &e, int x, int y)
{
    return int(e.SendScintilla(Base::SCI_POSITIONFROMPOINTCLOSE, x, long(y)));
}
inline int pointX(const Base &e, int pos)
{
    return int(e.SendScintilla(Base::SCI_POINTXFROMPOSITION, 0, long(pos)));
}
inline int pointY(const Base &e, int pos)
{
    return int(e.SendScintilla(Base::SCI_POINTYFROMPOSITION, 0, long(pos)));
}
inline int textHeight(const Base &e, int line)
{
    return int(e.SendScintilla(Base::SCI_TEXTHEIGHT, line));
}
inline int positionAfter(const Base &e, int pos)
{
    return int(e.SendScintilla(Base::SCI_POSITIONAFTER, pos));
}
inline int lineEnd(const Base &e, int line)
{
    return int(e.SendScintilla(Base::SCI_GETLINEENDPOSITION, line));
}
// The document lines from the first on screen to just past the last.
inline int firstShownLine(const Base &e)
{
    return int(e.SendScintilla(Base::SCI_DOCLINEFROMVISIBLE,
                               e.SendScintilla(Base::SCI_GETFIRSTVISIBLELINE)));
}
inline int lastShownLine(const Base &e)
{
    return int(e.SendScintilla(Base::SCI_DOCLINEFROMVISIBLE,
                               e.SendScintilla(Base::SCI_GETFIRSTVISIBLELINE) +
                                   e.SendScintilla(Base::SCI_LINESONSCREEN) + 1));
}

// ---- the view's settings ----------------------------------------------------------------

// The blank space between the text and the view's left and right edges, in pixels.
inline void setLeftTextMargin(const Base &e, int left)
{
    e.SendScintilla(Base::SCI_SETMARGINLEFT, 0, long(left));
}
inline int rightTextMargin(const Base &e)
{
    return int(e.SendScintilla(Base::SCI_GETMARGINRIGHT));
}
inline void setRightTextMargin(const Base &e, int right)
{
    e.SendScintilla(Base::SCI_SETMARGINRIGHT, 0, long(right));
}
inline void setLayoutCache(const Base &e, int mode)
{
    e.SendScintilla(Base::SCI_SETLAYOUTCACHE, mode);
}
inline void setPositionCache(const Base &e, int entries)
{
    e.SendScintilla(Base::SCI_SETPOSITIONCACHE, entries);
}
// Pasted and dropped text takes the document's line breaks.
inline void setPasteConvertEndings(const Base &e, bool convert)
{
    e.SendScintilla(Base::SCI_SETPASTECONVERTENDINGS, long(convert));
}
inline void setCaretColour(const Base &e, long colour)
{
    e.SendScintilla(Base::SCI_SETCARETFORE, colour);
}
inline void clearAllCommandKeys(const Base &e)
{
    e.SendScintilla(Base::SCI_CLEARALLCMDKEYS);
}

// ---- style definitions ------------------------------------------------------------------

// Copies STYLE_DEFAULT over every style.
inline void styleClearAll(const Base &e)
{
    e.SendScintilla(Base::SCI_STYLECLEARALL);
}
// Indicators: ranges with a value each, drawn over the text.
inline void indicatorSetStyle(const Base &e, int indicator, int style)
{
    e.SendScintilla(Base::SCI_INDICSETSTYLE, indicator, long(style));
}
inline void indicatorSetFore(const Base &e, int indicator, long colour)
{
    e.SendScintilla(Base::SCI_INDICSETFORE, indicator, colour);
}
inline void indicatorSetFlags(const Base &e, int indicator, int flags)
{
    e.SendScintilla(Base::SCI_INDICSETFLAGS, indicator, long(flags));
}
inline void indicatorFill(const Base &e, int indicator, int pos, int n, int value)
{
    e.SendScintilla(Base::SCI_SETINDICATORCURRENT, indicator);
    e.SendScintilla(Base::SCI_SETINDICATORVALUE, value);
    e.SendScintilla(Base::SCI_INDICATORFILLRANGE, pos, long(n));
}
inline void indicatorClear(const Base &e, int indicator, int pos, int n)
{
    e.SendScintilla(Base::SCI_SETINDICATORCURRENT, indicator);
    e.SendScintilla(Base::SCI_INDICATORCLEARRANGE, pos, long(n));
}
inline int indicatorValueAt(const Base &e, int indicator, int pos)
{
    return int(e.SendScintilla(Base::SCI_INDICATORVALUEAT, indicator, long(pos)));
}
// Where the run of the indicator's value that holds pos begins and ends.
inline int indicatorStart(const Base &e, int indicator, int pos)
{
    return int(e.SendScintilla(Base::SCI_INDICATORSTART, indicator, long(pos)));
}
inline int indicatorEnd(const Base &e, int indicator, int pos)
{
    return int(e.SendScintilla(Base::SCI_INDICATOREND, indicator, long(pos)));
}

inline void styleSetFore(const Base &e, int style, long colour)
{
    e.SendScintilla(Base::SCI_STYLESETFORE, style, colour);
}
inline void styleSetBack(const Base &e, int style, long colour)
{
    e.SendScintilla(Base::SCI_STYLESETBACK, style, colour);
}
inline void styleSetFont(const Base &e, int style, const char *font)
{
    e.SendScintilla(Base::SCI_STYLESETFONT, style, font);
}
inline void styleSetSize(const Base &e, int style, int points)
{
    e.SendScintilla(Base::SCI_STYLESETSIZE, style, long(points));
}
inline void styleSetBold(const Base &e, int style, bool on)
{
    e.SendScintilla(Base::SCI_STYLESETBOLD, style, long(on));
}
inline void styleSetItalic(const Base &e, int style, bool on)
{
    e.SendScintilla(Base::SCI_STYLESETITALIC, style, long(on));
}
inline void styleSetUnderline(const Base &e, int style, bool on)
{
    e.SendScintilla(Base::SCI_STYLESETUNDERLINE, style, long(on));
}

// ---- styles of the text -----------------------------------------------------------------

// Where Scintilla's styling stands: the bytes before it are styled.
inline int endStyled(const Base &e)
{
    return int(e.SendScintilla(Base::SCI_GETENDSTYLED));
}
// Moves the end of styling to pos: Scintilla asks for styles from there when it draws.
inline void setEndStyled(const Base &e, int pos)
{
    e.SendScintilla(Base::SCI_STARTSTYLING, pos, 0xff);
}

// ---- printing ---------------------------------------------------------------------------

// Prints as on screen (colours, no magnification), words wrapped; onWhite leaves out the
// background, the text keeping its colours.
inline void setPrintLikeScreen(const Base &e, bool onWhite = false)
{
    e.SendScintilla(Base::SCI_SETPRINTCOLOURMODE,
                    long(onWhite ? Base::SC_PRINT_COLOURONWHITE : Base::SC_PRINT_NORMAL));
    e.SendScintilla(Base::SCI_SETPRINTMAGNIFICATION, 0L);
    e.SendScintilla(Base::SCI_SETPRINTWRAPMODE, long(Base::SC_WRAP_WORD));
}
// Lays out [from, to) in area of painter's page from from on; returns where the page ends.
inline int formatRange(const Base &e, QPainter *painter, const QRect &area, int from, int to)
{
    return int(e.SendScintilla(Base::SCI_FORMATRANGE, 1UL, painter, area, from, to));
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
// Hands the styled text of [from, to) to visit in large pieces. The styles are read as
// they stand: callers go through StyleGate, which writes waiting styles first.
void forEachStyledPiece(const QsciScintillaBase &e, int from, int to,
                        const std::function<void(const StyledPiece &)> &visit);

// The first match of what in [from, to) under Scintilla's search flags, searching backward
// when from > to; its start, and its end in *matchEnd, or -1 when there is none.
inline int searchRange(const Base &e, int from, int to, int flags, const char *what,
                       int n, int *matchEnd)
{
    e.SendScintilla(Base::SCI_SETSEARCHFLAGS, flags);
    e.SendScintilla(Base::SCI_SETTARGETRANGE, from, long(to));
    const int at = int(e.SendScintilla(Base::SCI_SEARCHINTARGET,
                                       static_cast<unsigned long>(n), what));
    if (at >= 0 && matchEnd)
        *matchEnd = int(e.SendScintilla(Base::SCI_GETTARGETEND));
    return at;
}
// Replaces the bytes [from, to) with n bytes, leaving the selection alone.
inline void replaceRange(const Base &e, int from, int to, const char *bytes, int n)
{
    e.SendScintilla(Base::SCI_SETTARGETRANGE, from, long(to));
    e.SendScintilla(Base::SCI_REPLACETARGET, static_cast<unsigned long>(n), bytes);
}
// The caret at the start, nothing selected, the view at the top left, without laying out
// any line: SCI_GOTOPOS lays out the line it shows the caret on, all of a huge first line.
inline void showStart(const Base &e)
{
    e.SendScintilla(Base::SCI_SETEMPTYSELECTION, 0);
    e.SendScintilla(Base::SCI_SETFIRSTVISIBLELINE, 0);
    e.SendScintilla(Base::SCI_SETXOFFSET, 0);
}

// Selects [anchor, caret) as the one selection, without scrolling and without the claim that
// Scintilla's other selection messages make (ClaimSelection: under X11 a copy of the whole
// selection for the primary selection, then QSCN_SELCHANGED). Redraws; SCN_UPDATEUI comes
// with the next paint, as for the others.
inline void selectWithoutClaim(const Base &e, int anchor, int caret)
{
    e.SendScintilla(Base::SCI_CLEARSELECTIONS);
    e.SendScintilla(Base::SCI_SETSELECTION, caret, long(anchor));
}

} // namespace sci
