// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"
#include "richtext/StyledText.h"

#include <QByteArrayView>
#include <QStringView>

#include <functional>

// Reads rich-text (RTF) markup into runs of formatted text: the text of the document with
// its colours, fonts, sizes, bold, italic and underline, in the code page of the document or
// of the current font (the Symbol font's text as the characters its glyphs show). List
// paragraphs start with the labels the list table gives them. Table cells come out
// tab-separated, a row to a line; pictures, objects, headers, footers, footnotes, hidden
// text and starred destinations not known are passed over, as are unknown control words.
// Paragraphs, and the section, page and column breaks that end them, come out as CR LF.
//
// Any input is safe: groups nested without end, unbalanced braces, huge numbers and counts,
// truncated escapes and random bytes give the best text that can be read, in time and memory
// in proportion to the input.
class RtfReader
{
public:
    // base is the look at the insertion point: its colour stands for the document's
    // default colour (\cf0, or no \cf at all), its font for fonts the document does not name.
    static StyledText read(QByteArrayView rtf, const CharFormat &base);
    // Markup already decoded to characters (from the clipboard): characters beyond ASCII
    // outside escapes are taken as they are rather than through the code page.
    static StyledText read(QStringView rtf, const CharFormat &base);

    // Reads a huge document a piece at a time: whenever pieceUnits characters or more have
    // been read, and once at the end, take gets them (piece.text and piece.spans; its formats
    // are all the looks found so far, numbered as one read numbers them) and how many bytes
    // of rtf are read; reading stops when it returns false. A CR LF or a surrogate pair is
    // never split between two pieces.
    using TakePiece = std::function<bool(const StyledText &piece, qsizetype consumed)>;
    static void read(QByteArrayView rtf, const CharFormat &base, qsizetype pieceUnits,
                     const TakePiece &take);

    // True when the text starts as an RTF document does, with "{\rtf".
    static bool isRtf(QByteArrayView data);
    static bool isRtf(QStringView text);
};
