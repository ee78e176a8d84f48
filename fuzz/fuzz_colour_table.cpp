// SPDX-License-Identifier: GPL-3.0-or-later
// colors.stg is edited by hand: whatever bytes it holds, reading it gives the lines the
// line-end rules say, and every slot turns into a colour.
#include "colouring/ColourTable.h"
#include "colouring/GetColors.h"
#include "colouring/ParseColourNumber.h"
#include "richtext/ColourValue.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The reader works on a file, so each input is written to the same file in a folder of
// our own, in memory where there is a tmpfs: four times the runs a second.
const QString &tablePath()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/tintpad-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/tintpad-fuzz-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("colors.stg"));
    return path;
}

// A line ends at CR LF or a lone CR; trailing bytes after the last end form one more line.
qsizetype expectedLineCount(const std::uint8_t *data, std::size_t size)
{
    qsizetype count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != '\r')
            continue;
        ++count;
        if (i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return count + (start < size ? 1 : 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray path = QFile::encodeName(tablePath());
    std::FILE *file = std::fopen(path.constData(), "wb");
    if (!file)
        std::abort();
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    QStringList lines;
    ColourTableError error;
    if (!readColourTableLines(tablePath(), &lines, &error))
        std::abort(); // a plain file we just wrote always opens
    // Below the byte bound only the line bound can cut the table short.
    if (qsizetype(size) < kMostColourTableBytes &&
        lines.size() != std::min<qsizetype>(expectedLineCount(data, size), kMostColourTableLines))
        std::abort();
    if (lines.size() > kMostColourTableLines)
        std::abort();
    for (const QString &line : lines)
        if (line.contains(QLatin1Char('\r')) || line.size() > 2 * kLongestColourTableLine)
            std::abort();

    GetColors::fillFrom(lines);
    for (const QString &slot : lines.mid(0, 19))
        if (colourFromNumber(ParseColourNumber(slot)) > 0xffffffu)
            std::abort();
    return 0;
}
