// SPDX-License-Identifier: GPL-3.0-or-later
// RTF arrives from the clipboard and from files written by any program: whatever the
// bytes, reading must end, and what it gives must stay in proportion to the input.
#include "platform/RtfReader.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(const FormatRuns &runs, qsizetype inputSize)
{
    qsizetype characters = 0;
    for (const FormatRun &run : runs) {
        if (run.text.isEmpty())
            std::abort(); // an empty run is wasted memory
        characters += run.text.size();
    }
    // Every character the reader makes costs at least one unit of input.
    if (characters > inputSize)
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
