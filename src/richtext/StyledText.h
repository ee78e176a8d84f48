// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"

#include <QList>
#include <QString>

#include <vector>

// From character start on, the text has the look formats[format].
struct StyledSpan
{
    qsizetype start;
    int format;
};

// Text with a look for every character, held flat: one string, a short list of looks and
// a span wherever the look changes. A coloured script changes colour every few characters,
// so a huge one costs a few large allocations this way rather than one per stretch.
// Line breaks are CR LF.
struct StyledText
{
    QString text;
    QList<CharFormat> formats;
    std::vector<StyledSpan> spans; // starts ascending, the first at 0 unless text is empty

    // Where span i ends.
    qsizetype spanEnd(size_t i) const { return i + 1 < spans.size() ? spans[i + 1].start : text.size(); }

    // The same with every line break, a lone CR or LF included, as CR LF; the spans move
    // with their characters.
    StyledText withCrLf() const;

    FormatRuns toRuns() const;
    static StyledText fromRuns(const FormatRuns &runs);
};
