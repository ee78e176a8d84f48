// SPDX-License-Identifier: GPL-3.0-or-later
// RTF arrives from the clipboard and from files written by any program: whatever the
// bytes, reading must end, and what it gives must stay in proportion to the input.
#include "richtext/RtfReader.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(const StyledText &styled, qsizetype inputSize)
{
    // Every character the reader makes costs at least one unit of input.
    if (styled.text.size() > inputSize)
        std::abort();
    if (!styled.text.isEmpty() && (styled.spans.empty() || styled.spans[0].start != 0))
        std::abort();
    for (size_t i = 0; i < styled.spans.size(); ++i) {
        if (styled.spanEnd(i) <= styled.spans[i].start)
            std::abort(); // an empty span is wasted memory
        if (styled.spans[i].format < 0 || styled.spans[i].format >= styled.formats.size())
            std::abort();
    }
    if (styled.formats.size() > inputSize + 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    CharFormat base;
    base.colour = 0x123456;
    check(RtfReader::read(QByteArrayView(bytes, qsizetype(size)), base), qsizetype(size));

    // The same bytes as UTF-16 markup, as the clipboard hands it over.
    const QString text(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    check(RtfReader::read(QStringView(text), base), text.size());
    return 0;
}
