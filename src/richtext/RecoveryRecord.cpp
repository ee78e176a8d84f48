// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RecoveryRecord.h"

#include <QBuffer>
#include <QDataStream>

namespace {
const QByteArray kMagic = QByteArrayLiteral("TINTPAD RECOVERY 1\n");
const QByteArray kEnd = QByteArrayLiteral("\nEND\n");
constexpr int kStyleCount = 256;
constexpr int kLastEncoding = 4; // TextEncoding::Utf16BE
constexpr qint32 kLargestPointSize = 1638;
constexpr auto kStreamVersion = QDataStream::Qt_6_0;

enum FormatFlag : quint8 { Bold = 1, Italic = 2, Underline = 4 };
} // namespace

namespace RecoveryFile {

QByteArray write(const RecoveryRecord &record)
{
    QByteArray out;
    out.reserve(record.bytes.size() + record.styles.size() + 4096);
    out += kMagic;
    {
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly | QIODevice::Append);
        QDataStream stream(&buffer);
        stream.setVersion(kStreamVersion);
        stream << record.caption << qint32(record.encoding) << quint8(record.fromMarkup)
               << qint32(record.formats.size());
        for (const CharFormat &f : record.formats)
            stream << quint32(f.colour) << f.font << qint32(f.pointSize)
                   << quint8((f.bold ? Bold : 0) | (f.italic ? Italic : 0) |
                             (f.underline ? Underline : 0));
        stream << record.bytes << record.styles;
    }
    const qint64 length = out.size() - kMagic.size();
    QByteArray tail;
    QDataStream(&tail, QIODevice::WriteOnly) << length;
    out += tail;
    out += kEnd;
    return out;
}

std::optional<RecoveryRecord> read(QByteArrayView bytes, QString *error)
{
    const auto fail = [error](const char *why) -> std::optional<RecoveryRecord> {
        *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    const qsizetype tailSize = qsizetype(sizeof(qint64)) + kEnd.size();
    if (!bytes.startsWith(kMagic))
        return fail("It is not a recovery file.");
    if (bytes.size() < kMagic.size() + tailSize || !bytes.endsWith(kEnd))
        return fail("It was cut short.");
    const QByteArrayView body =
        bytes.sliced(kMagic.size(), bytes.size() - kMagic.size() - tailSize);
    qint64 length = -1;
    QByteArray tail = bytes.sliced(bytes.size() - tailSize, sizeof(qint64)).toByteArray();
    QDataStream(&tail, QIODevice::ReadOnly) >> length;
    if (length != body.size())
        return fail("It was cut short.");

    QByteArray copy = QByteArray::fromRawData(body.data(), body.size());
    QDataStream stream(&copy, QIODevice::ReadOnly);
    stream.setVersion(kStreamVersion);
    RecoveryRecord record;
    qint32 encoding = 0, formatCount = 0;
    quint8 fromMarkup = 0;
    stream >> record.caption >> encoding >> fromMarkup >> formatCount;
    if (stream.status() != QDataStream::Ok || encoding < 0 || encoding > kLastEncoding ||
        formatCount < 0 || formatCount > kStyleCount || fromMarkup > 1)
        return fail("Its header is damaged.");
    record.encoding = encoding;
    record.fromMarkup = fromMarkup != 0;
    for (qint32 i = 0; i < formatCount; ++i) {
        quint32 colour = 0;
        qint32 size = 0;
        quint8 flags = 0;
        CharFormat f;
        stream >> colour >> f.font >> size >> flags;
        if (stream.status() != QDataStream::Ok || colour > 0xffffff || size <= 0 ||
            size > kLargestPointSize || flags > (Bold | Italic | Underline))
            return fail("Its looks are damaged.");
        f.colour = colour;
        f.pointSize = size;
        f.bold = flags & Bold;
        f.italic = flags & Italic;
        f.underline = flags & Underline;
        record.formats << f;
    }
    stream >> record.bytes >> record.styles;
    if (stream.status() != QDataStream::Ok || !stream.atEnd() ||
        record.bytes.size() != record.styles.size())
        return fail("Its text is damaged.");
    for (char style : record.styles)
        if (static_cast<unsigned char>(style) >= record.formats.size())
            return fail("Its looks are damaged.");
    return record;
}

} // namespace RecoveryFile
