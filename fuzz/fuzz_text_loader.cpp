// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a script file: read, then saved in the encoding the loader found, give the
// same bytes back unless the loader said Save would change them (line breaks that are
// not CR LF), whatever the size of the slices read.
#include "text/LineBreaks.h"
#include "text/TextEncoding.h"
#include "text/TextLoader.h"
#include "text/TextSink.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

class MemorySink : public TextSink
{
public:
    bool restart(qint64) override
    {
        text.clear();
        return true;
    }
    bool reserve(qint64) override { return true; }
    void append(QByteArrayView utf8) override { text.append(utf8); }
    QString errorString() const override { return QString(); }
    QByteArray text;
};

struct Read
{
    QByteArray text;
    TextEncoding encoding;
    bool changes = false;
};

Read load(const QByteArray &file, qint64 slice)
{
    QByteArray bytes = file;
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    MemorySink sink;
    TextLoader loader(source, sink, slice);
    if (loader.run() != TextLoader::Done)
        std::abort(); // memory never fails to read
    return {sink.text, loader.encoding(), loader.saveChangesFile()};
}

// The bytes without CR and LF: single bytes, or in UTF-16 whole units.
QByteArray withoutLineBreaks(const QByteArray &bytes, TextEncoding encoding)
{
    QByteArray out;
    if (!encoding.isUtf16()) {
        for (const char b : bytes)
            if (b != '\r' && b != '\n')
                out.append(b);
        return out;
    }
    const int low = encoding.isBigEndian() ? 1 : 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char a = bytes[i + low], b = bytes[i + 1 - low];
        if (b != 0 || (a != '\r' && a != '\n'))
            out.append(bytes[i]).append(bytes[i + 1]);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const Read whole = load(file, TextLoader::kSliceBytes);
    // Slices cut characters, units and line breaks anywhere: the same reading.
    const qint64 slice = size > 0 ? 1 + data[0] % 7 : 1;
    const Read sliced = load(file, slice);
    if (sliced.text != whole.text || !(sliced.encoding == whole.encoding) ||
        sliced.changes != whole.changes)
        std::abort();

    QByteArray saved;
    char32_t unstorable = 0;
    if (!whole.encoding.fileBytes(whole.text, &saved, &unstorable))
        std::abort(); // what was read can always be stored again
    if (!whole.changes && saved != file)
        std::abort();
    // Only the line breaks differ.
    if (whole.changes && (saved == file || withoutLineBreaks(saved, whole.encoding) !=
                                               withoutLineBreaks(file, whole.encoding)))
        std::abort();
    if (whole.text != toCrLf(whole.text))
        std::abort(); // the text handed on has CR LF line breaks only
    return 0;
}
