// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"
#include "richtext/StyledText.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QStringView>

#include <vector>

// Writes runs of formatted text as a complete rich-text (RTF) document: a font table and
// a colour table with what the runs use, then the text with \cf, \f, \fs, \b, \i and \ul
// where the look changes. The output is 7-bit ASCII; every character beyond it is written
// as \uN with a Windows-1252 fallback, and each line break (CR LF) as \par.
//
// A huge text can be written a stretch at a time, straight into the one buffer that is
// handed out at the end: room for the tables is left before the text, and they are written
// into it last, naming the looks in the order the text first used them.
class RtfWriter
{
public:
    // emptyFormat names the font of a document with no text, so its \deff0 is in the table.
    static QByteArray write(const StyledText &content,
                            const CharFormat &emptyFormat = CharFormat());
    static QByteArray write(const FormatRuns &runs, const CharFormat &emptyFormat = CharFormat());

    // formats[i] is look i, any of which the text may use. sizeHint is the expected size of
    // the markup, for one allocation.
    RtfWriter(const QList<CharFormat> &formats, const CharFormat &emptyFormat,
              qsizetype sizeHint = 0);
    // Text in look format; a CR LF pair must not be split between two calls.
    void append(QStringView text, int format);
    // The whole markup; the writer is empty afterwards.
    QByteArray finish();

private:
    void word(const char *name, long long param, bool withParam = true);
    void toggle(const char *name, bool on) { word(name, 0, !on); }
    // Room for n more bytes; returns where they go.
    char *room(qsizetype n);

    // The table entries of a look, given when the text first uses it.
    void tableEntries(int format);

    QList<CharFormat> m_formats;
    CharFormat m_emptyFormat;
    std::vector<int> m_fontOf, m_colourOf; // table entries by look, -1 for looks not used yet
    QStringList m_fonts;
    std::vector<ColourValue> m_colours;
    QHash<QString, int> m_fontNumber;       // table entry of a font name
    QHash<ColourValue, int> m_colourNumber; // table entry of a colour
    qsizetype m_tableRoom = 0;              // bytes left before the text for the tables
    QByteArray m_out;
    qsizetype m_size = 0; // bytes of m_out written; the rest is room
    int m_previous = -1;
    bool m_delimit = false; // a control word was written last: text needs a space first
};
