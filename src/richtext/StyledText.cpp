// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/StyledText.h"

FormatRuns StyledText::toRuns() const
{
    FormatRuns runs;
    runs.reserve(qsizetype(spans.size()));
    for (size_t i = 0; i < spans.size(); ++i) {
        const qsizetype end = spanEnd(i);
        if (end > spans[i].start)
            runs.append(FormatRun{text.mid(spans[i].start, end - spans[i].start), formats[spans[i].format]});
    }
    return runs;
}

StyledText StyledText::fromRuns(const FormatRuns &runs)
{
    StyledText styled;
    for (const FormatRun &run : runs) {
        if (run.text.isEmpty())
            continue;
        qsizetype format = styled.formats.indexOf(run.format);
        if (format < 0) {
            styled.formats.append(run.format);
            format = styled.formats.size() - 1;
        }
        styled.spans.push_back(StyledSpan{styled.text.size(), int(format)});
        styled.text += run.text;
    }
    return styled;
}
