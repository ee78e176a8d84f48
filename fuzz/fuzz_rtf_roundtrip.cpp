// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a document holds once read, writing it and reading it back gives the same
// characters in the same look at every position.
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The look at each position, walking both span lists together.
bool sameLooks(const StyledText &a, const StyledText &b)
{
    size_t i = 0, j = 0;
    for (qsizetype pos = 0; pos < a.text.size(); ++pos) {
        while (a.spanEnd(i) <= pos)
            ++i;
        while (b.spanEnd(j) <= pos)
            ++j;
        if (!(a.formats[a.spans[i].format] == b.formats[b.spans[j].format]))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CharFormat base;
    base.colour = 0x123456;
    const StyledText first = RtfReader::read(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), base);
    const QByteArray written = RtfWriter::write(first, base);
    for (const char c : written)
        if (static_cast<unsigned char>(c) >= 0x80)
            std::abort(); // the markup is plain ASCII
    // Read back with a different default colour: every colour must have been written out.
    CharFormat other = base;
    other.colour = 0x654321;
    const StyledText second = RtfReader::read(QByteArrayView(written), other);
    if (first.text != second.text)
        std::abort();
    if (!sameLooks(first, second))
        std::abort();
    return 0;
}
