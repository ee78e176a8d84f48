// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"
#include "richtext/StyledText.h"

#include <QByteArray>

// Writes runs of formatted text as a complete rich-text (RTF) document: a font table and
// a colour table with what the runs use, then the text with \cf, \f, \fs, \b, \i and \ul
// where the look changes. The output is 7-bit ASCII; every character beyond it is written
// as \uN with a Windows-1252 fallback, and each line break (CR LF) as \par.
class RtfWriter
{
public:
    // emptyFormat names the font of a document with no text, so its \deff0 is in the table.
    static QByteArray write(const StyledText &content, const CharFormat &emptyFormat = CharFormat());
    static QByteArray write(const FormatRuns &runs, const CharFormat &emptyFormat = CharFormat());
};
