// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a document holds once read, writing it and reading it back gives the same
// characters in the same look at every position.
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Flat
{
    QString text;
    QList<CharFormat> formats; // one per run, with the run's end in ends
    QList<qsizetype> ends;
};

Flat flatten(const FormatRuns &runs)
{
    Flat f;
    for (const FormatRun &run : runs) {
        f.text += run.text;
        f.formats.append(run.format);
        f.ends.append(f.text.size());
    }
    return f;
}

// The look at each position, walking both run lists together.
bool sameLooks(const Flat &a, const Flat &b)
{
    qsizetype i = 0, j = 0;
    for (qsizetype pos = 0; pos < a.text.size(); ++pos) {
        while (a.ends[i] <= pos)
            ++i;
        while (b.ends[j] <= pos)
            ++j;
        if (!(a.formats[i] == b.formats[j]))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CharFormat base;
    base.colour = 0x123456;
    const FormatRuns first = RtfReader::read(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), base);
    const QByteArray written = RtfWriter::write(first, base);
    for (const char c : written)
        if (static_cast<unsigned char>(c) >= 0x80)
            std::abort(); // the markup is plain ASCII
    // Read back with a different default colour: every colour must have been written out.
    CharFormat other = base;
    other.colour = 0x654321;
    const FormatRuns second = RtfReader::read(QByteArrayView(written), other);
    const Flat a = flatten(first), b = flatten(second);
    if (a.text != b.text)
        std::abort();
    if (!sameLooks(a, b))
        std::abort();
    return 0;
}
