// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/StyledText.h"

#include "text/LineBreaks.h"

#include <QHash>

// Converts between flat styled text and a list of runs, and brings line breaks to CR LF while
// keeping each span on its characters. Text and spans must stay in step: starts ascend, and a span
// lasts until the next one starts. Spans may end up empty after withCrLf(), so toRuns() passes
// over those.
StyledText StyledText::withCrLf() const
{
    qsizetype k = 0;
    while (k < text.size() && !isLoneLineBreak(text, k))
        ++k;
    if (k == text.size())
        return *this;
    StyledText out;
    out.formats = formats;
    out.text = toCrLf(text);
    out.spans.reserve(spans.size());
    // Each span moves by the breaks that grew before it; one that starts on the LF of a
    // CR LF starts after the pair, so the pair keeps one look.
    qsizetype grown = 0;
    // The count carries on from span to span, so the text is scanned once. In "a\nb" a span at 2
    // has one grown break before it and moves to 3.
    k = 0;
    for (const StyledSpan &span : spans) {
        for (; k < span.start && k < text.size(); ++k)
            grown += isLoneLineBreak(text, k);
        qsizetype start = span.start;
        if (start > 0 && start < text.size() && text[start] == u'\n' && text[start - 1] == u'\r')
            ++start;
        // A span pushed past the end has no characters left and is dropped.
        if (start < text.size())
            out.spans.push_back(StyledSpan{start + grown, span.format});
    }
    return out;
}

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
        // A number equal to the size marks a new look: runs with looks A, B, A get 0, 1, 0.
        if (format == styled.formats.size()) {
            styled.formats.append(run.format);
            numberOf.insert(run.format, format);
        }
        styled.spans.push_back(StyledSpan{styled.text.size(), format});
        styled.text += run.text;
    }
    return styled;
}
