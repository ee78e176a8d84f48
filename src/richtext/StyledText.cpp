// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/StyledText.h"

#include <QHash>

FormatRuns StyledText::toRuns() const
{
    FormatRuns runs;
    runs.reserve(qsizetype(spans.size()));
    for (size_t i = 0; i < spans.size(); ++i) {
        const qsizetype end = spanEnd(i);
        if (end > spans[i].start)
            runs.append(FormatRun{text.mid(spans[i].start, end - spans[i].start),
                                  formats[spans[i].format]});
    }
    return runs;
}

StyledText StyledText::fromRuns(const FormatRuns &runs)
{
    StyledText styled;
    QHash<CharFormat, int> numberOf;
    for (const FormatRun &run : runs) {
        if (run.text.isEmpty())
            continue;
        const auto known = numberOf.constFind(run.format);
        int format = known != numberOf.constEnd() ? known.value() : int(styled.formats.size());
        if (format == styled.formats.size()) {
            styled.formats.append(run.format);
            numberOf.insert(run.format, format);
        }
        styled.spans.push_back(StyledSpan{styled.text.size(), format});
        styled.text += run.text;
    }
    return styled;
}
