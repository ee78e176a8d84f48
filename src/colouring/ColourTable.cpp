// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/ColourTable.h"

#include "services/AppInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Reads the colour table in chunks of at most 1 MiB and cuts it into lines within fixed bounds.
// readColourTableLines checks the path, then feeds each chunk to a LineCollector, which carries an
// unfinished line and a pending CR over to the next chunk. finish must come after the last chunk,
// or an unterminated last line is lost. The caller's list grows only once the whole read has
// succeeded.
constexpr qsizetype kChunkBytes = 1 << 20;

// Must stay the set that Cursor::skip drops in ParseColourNumber.cpp: leaving out any other
// character could change the number read.
bool isDroppedByTheParse(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Splits the bytes it is given into lines, keeping no more than the bounds allow.
class LineCollector
{
public:
    explicit LineCollector(QStringList *lines)
        : m_lines(lines)
    {
    }

    // Tested between lines, so the last line may carry m_kept past its bound, by less than 128
    // KiB.
    bool full() const
    {
        return m_lines->size() >= kMostColourTableLines || m_kept >= kMostColourTableBytes;
    }

    void add(const char *data, qsizetype size)
    {
        qsizetype at = 0;
        while (at < size && !full()) {
            // An LF here completes a CR LF, even one cut by a chunk end: "a\r" then "\nb" gives
            // the lines "a" and "b".
            if (m_afterCr) {
                m_afterCr = false;
                if (data[at] == '\n') {
                    ++at;
                    continue;
                }
            }
            const void *cr = std::memchr(data + at, '\r', size_t(size - at));
            const qsizetype end = cr ? static_cast<const char *>(cr) - data : size;
            append(data + at, end - at);
            at = end;
            if (cr) {
                endLine();
                m_afterCr = true;
                ++at;
            }
        }
    }

    // Bytes after the last line end form one more line.
    void finish()
    {
        // m_open is false right after a line end, so a text ending in CR LF gains no empty line.
        if (m_open && !full())
            endLine();
    }

private:
    void append(const char *data, qsizetype size)
    {
        if (size == 0)
            return;
        m_open = true;
        // With 65000 bytes held and 1000 arriving, 536 are copied as they are and the other 464
        // are filtered.
        const qsizetype verbatim =
            std::min(size, std::max<qsizetype>(0, kLongestColourTableLine - m_line.size()));
        m_line.append(data, verbatim);
        for (qsizetype i = verbatim; i < size && m_line.size() < 2 * kLongestColourTableLine; ++i)
            if (!isDroppedByTheParse(data[i]))
                m_line.append(data[i]);
    }

    void endLine()
    {
        // Decoded only when complete, so a multi-byte character cut by a chunk end stays whole.
        m_lines->append(QString::fromLocal8Bit(m_line));
        m_kept += m_line.size();
        m_line.clear();
        m_open = false;
    }

    QStringList *m_lines;
    QByteArray m_line;
    qsizetype m_kept = 0;
    bool m_open = false;
    bool m_afterCr = false;
};

} // namespace

QString ColourTableError::message() const
{
    return QStringLiteral("Error %1: %2\n\nThe colour table %3 could not be read.")
        .arg(number)
        .arg(description, QDir::toNativeSeparators(path));
}

QString colourTablePath() { return QDir(appFolder()).filePath(QStringLiteral("colors.stg")); }

bool readColourTableLines(const QString &path, QStringList *lines, ColourTableError *error)
{
    const QFileInfo info(path);
    auto fail = [&](int number, const char *description) {
        *error = ColourTableError{number, QString::fromLatin1(description), path};
        return false;
    };
    if (!info.exists())
        return fail(53, "File not found");
    if (!info.isFile()) // a folder, a FIFO, a device: never block on it
        return fail(75, "Path/File access error");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::PermissionsError || !info.isReadable())
            return fail(70, "Permission denied");
        return fail(75, "Path/File access error");
    }
    QStringList found;
    LineCollector collector(&found);
    QByteArray chunk;
    while (!collector.full()) {
        chunk = file.read(kChunkBytes);
        // Tested before isEmpty, because a failed read also returns no bytes and would pass for
        // the end of the file.
        if (file.error() != QFileDevice::NoError)
            return fail(75, "Path/File access error");
        if (chunk.isEmpty())
            break;
        collector.add(chunk.constData(), chunk.size());
    }
    collector.finish();
    *lines += found;
    return true;
}
