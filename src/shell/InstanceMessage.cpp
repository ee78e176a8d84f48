// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/InstanceMessage.h"

#include <QStringDecoder>
#include <QtEndian>

namespace InstanceMessage {

namespace {
// Turns lists of paths into handover messages and back, with the same limits on both sides.
// split() counts sizes the way encode() writes them, so that a long list can go out as several
// messages. decode() keeps no state: it reads from the first byte each time, and a receiver calls
// it again with a longer buffer after Incomplete.
const QByteArray kMark = QByteArrayLiteral("TPO1");

void appendNumber(QByteArray &out, quint32 n)
{
    char bytes[4];
    qToBigEndian(n, bytes);
    out.append(bytes, 4);
}

// A relative path would depend on the folder the sender was started in, and a null character would
// end the name early in system calls.
bool isAcceptablePath(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) && !path.contains(QChar(0));
}
} // namespace

QByteArray encode(const QStringList &paths)
{
    if (paths.size() > kMostPaths)
        return {};
    QByteArray out = kMark;
    appendNumber(out, quint32(paths.size()));
    for (const QString &path : paths) {
        const QByteArray bytes = path.toUtf8();
        if (!isAcceptablePath(path) || bytes.size() > kLongestPath)
            return {};
        appendNumber(out, quint32(bytes.size()));
        out.append(bytes);
    }
    if (out.size() > kLargest)
        return {};
    return out;
}

QList<QStringList> split(const QStringList &paths)
{
    constexpr qsizetype kHeader = 8; // the mark and the count
    QList<QStringList> pieces;
    qsizetype size = kHeader;
    for (const QString &path : paths) {
        const qsizetype more = 4 + path.toUtf8().size();
        // The first path opens the first piece. Paths of 252 bytes cost 256 each: 4095 of them and
        // the header make 1048328 bytes, and one more would make 1048584, over the 1048576
        // allowed, so it starts a new piece.
        if (pieces.isEmpty() || pieces.last().size() == kMostPaths || size + more > kLargest) {
            pieces.append(QStringList());
            size = kHeader;
        }
        pieces.last() << path;
        size += more;
    }
    return pieces;
}

Result decode(const QByteArray &bytes, QStringList *paths)
{
    // The caller's list stays empty unless the result is Complete; paths are gathered in found
    // until then.
    paths->clear();
    if (bytes.size() > kLargest)
        return Result::Invalid;
    // Only the bytes that have come are compared: "TP" may still become a message, while "TX" is
    // refused at once.
    const qsizetype markSeen = std::min(bytes.size(), kMark.size());
    if (bytes.left(markSeen) != kMark.left(markSeen))
        return Result::Invalid;
    // This may lie past the end of a short buffer. With two bytes received the signed difference
    // in number() is -2, so it returns false without reading.
    qsizetype at = kMark.size();
    const auto number = [&](quint32 *n) {
        if (bytes.size() - at < 4)
            return false;
        *n = qFromBigEndian<quint32>(bytes.constData() + at);
        at += 4;
        return true;
    };
    quint32 count = 0;
    if (!number(&count))
        return Result::Incomplete;
    if (count > quint32(kMostPaths))
        return Result::Invalid;
    QStringList found;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!number(&length))
            return Result::Incomplete;
        if (length == 0 || length > quint32(kLongestPath))
            return Result::Invalid;
        if (bytes.size() - at < qsizetype(length))
            return Result::Incomplete;
        // ConvertInitialBom keeps a leading byte order mark as a character, so such a path fails
        // the "/" test and is not quietly changed. Stateless makes a sequence cut off at the end
        // an error.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        const QString path = utf8.decode(QByteArrayView(bytes.constData() + at, length));
        if (utf8.hasError() || !isAcceptablePath(path))
            return Result::Invalid;
        found << path;
        at += length;
    }
    if (at != bytes.size()) // one message a connection
        return Result::Invalid;
    *paths = found;
    return Result::Complete;
}

} // namespace InstanceMessage
