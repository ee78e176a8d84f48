// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RecoveryRecord.h"

#include "richtext/Checksum.h"
#include "richtext/RecoveryReplay.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

#include <type_traits>

namespace {
// The first format: a header, the record, its length again and an end mark; no checksum,
// no journal. Still read, for files left before the second.
const QByteArray kMagic1 = QByteArrayLiteral("TINTPAD RECOVERY 1\n");
// It closes a first-format file, so readFirstFormat can tell a truncated one before it looks at
// anything else.
const QByteArray kEnd1 = QByteArrayLiteral("\nEND\n");
// The second: header (this, the id, the record's length), the record, a CRC-32 of all of
// it; then the journal's entries, each its length, itself and a CRC-32 of the record's id,
// the length and the entry.
const QByteArray kMagic = QByteArrayLiteral("TINTPAD RECOVERY 2\n");
constexpr qsizetype kCrcSize = 4;
// The length field in front of an entry. With the CRC behind it, even an entry with an empty
// payload would take 8 bytes.
constexpr qsizetype kEntryHead = 4;
// Styles are stored one byte each, so 256 looks is all that style numbers can tell apart.
constexpr int kStyleCount = 256;
constexpr qint32 kLargestPointSize = 1638;
// Pinned for writing and reading alike: QDataStream's encoding can differ between versions, and a
// file must read back whichever Qt wrote it.
constexpr auto kStreamVersion = QDataStream::Qt_6_0;

// The record keeps the encoding's own type; the file keeps it as a qint32.
static_assert(std::is_same_v<decltype(RecoveryRecord::encoding), TextEncoding::Kind>);
// 19 characters of kMagic, 8 bytes of id, 8 of length. This compares numbers only, so a magic of
// another length needs both this line and kHeadSize changed by hand.
static_assert(RecoveryFile::kHeadSize == 19 + 8 + 8);

// These bits are stored in files, so their values must stay as they are. Bold with underline is 1
// + 4 = 5.
enum FormatFlag : quint8 { Bold = 1, Italic = 2, Underline = 4 };

// The stream carries no field names: the order and integer widths here must match readFormats
// exactly.
void writeFormats(QDataStream &stream, const QList<CharFormat> &formats)
{
    stream << qint32(formats.size());
    for (const CharFormat &f : formats)
        stream << quint32(f.colour) << f.font << qint32(f.pointSize)
               << quint8((f.bold ? Bold : 0) | (f.italic ? Italic : 0) |
                         (f.underline ? Underline : 0));
}

// On failure the looks read so far stay in formats, so callers drop the whole record or edit.
bool readFormats(QDataStream &stream, QList<CharFormat> &formats)
{
    qint32 count = 0;
    stream >> count;
    // The count is checked before the loop, so a damaged one cannot drive it. Zero is accepted and
    // gives an empty list.
    if (stream.status() != QDataStream::Ok || count < 0 || count > kStyleCount)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        quint32 colour = 0;
        qint32 size = 0;
        quint8 flags = 0;
        CharFormat f;
        stream >> colour >> f.font >> size >> flags;
        // Colours keep to 24 bits, and flags stop at 7, the three known bits together. A size of
        // zero is refused.
        if (stream.status() != QDataStream::Ok || colour > 0xffffff || size <= 0 ||
            size > kLargestPointSize || flags > (Bold | Italic | Underline))
            return false;
        f.colour = colour;
        f.pointSize = size;
        f.bold = flags & Bold;
        f.italic = flags & Italic;
        f.underline = flags & Underline;
        formats << f;
    }
    return true;
}

bool stylesHaveLooks(const QByteArray &styles, qsizetype looks)
{
    // The cast matters where char is signed: style 200 would otherwise compare as -56 and pass.
    // Empty styles pass even with no looks.
    for (char style : styles)
        if (static_cast<unsigned char>(style) >= looks)
            return false;
    return true;
}

// There is no bounds check here: the caller must know that sizeof(T) bytes lie at this offset. The
// offset need not be aligned.
template <typename T> T bigEndianAt(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<T>(bytes.data() + at);
}

// Callers spell out T, since it alone decides how many bytes go into the file.
template <typename T> void appendBigEndian(QByteArray &out, T value)
{
    char raw[sizeof(T)];
    qToBigEndian(value, raw);
    out.append(raw, sizeof(T));
}

// Lets a reader set the message and give up in one return statement. The error pointer is written
// unconditionally, so it must not be null.
std::optional<RecoveryRecord> fail(QString *error, const char *why)
{
    *error = QString::fromLatin1(why);
    return std::nullopt;
}

// The body both formats share: caption, encoding, markup flag, looks, bytes, styles.
std::optional<RecoveryRecord> readBody(QByteArrayView body, QString *error)
{
    // No bytes are copied: the array borrows the view's memory, which must outlive the stream.
    QByteArray copy = QByteArray::fromRawData(body.data(), body.size());
    QDataStream stream(&copy, QIODevice::ReadOnly);
    stream.setVersion(kStreamVersion);
    RecoveryRecord record;
    qint32 encoding = 0;
    quint8 fromMarkup = 0;
    stream >> record.caption >> encoding >> fromMarkup;
    // The number is checked before the cast below, so that no value outside the enumeration gets
    // into the record.
    if (stream.status() != QDataStream::Ok || !TextEncoding::isKind(encoding) || fromMarkup > 1)
        return fail(error, "Its header is damaged.");
    record.encoding = TextEncoding::Kind(encoding);
    record.fromMarkup = fromMarkup != 0;
    if (!readFormats(stream, record.formats))
        return fail(error, "Its looks are damaged.");
    stream >> record.bytes >> record.styles;
    // The body must be used up exactly, and each byte of text must have its style byte.
    if (stream.status() != QDataStream::Ok || !stream.atEnd() ||
        record.bytes.size() != record.styles.size())
        return fail(error, "Its text is damaged.");
    if (!stylesHaveLooks(record.styles, record.formats.size()))
        return fail(error, "Its looks are damaged.");
    return record;
}

std::optional<RecoveryRecord> readFirstFormat(QByteArrayView bytes, QString *error)
{
    // The repeated length and the end mark: 8 + 5 = 13 bytes.
    const qsizetype tailSize = qsizetype(sizeof(qint64)) + kEnd1.size();
    // The size test comes first, as the slice below would otherwise get a negative length.
    if (bytes.size() < kMagic1.size() + tailSize || !bytes.endsWith(kEnd1))
        return fail(error, "It was cut short.");
    const QByteArrayView body =
        bytes.sliced(kMagic1.size(), bytes.size() - kMagic1.size() - tailSize);
    // In a file of 132 bytes the body is 132 - 19 - 13 = 100, and the length stored at offset 119
    // must say 100 too.
    if (bigEndianAt<qint64>(bytes, bytes.size() - tailSize) != body.size())
        return fail(error, "It was cut short.");
    return readBody(body, error);
}

// Mirrors the payload written by entry. Only the edit itself is checked here; whether its position
// fits the text is for RecoveryReplay::apply, which knows the text's length.
std::optional<RecoveryEdit> readEntry(QByteArrayView payload)
{
    QByteArray copy = QByteArray::fromRawData(payload.data(), payload.size());
    QDataStream stream(&copy, QIODevice::ReadOnly);
    stream.setVersion(kStreamVersion);
    RecoveryEdit edit;
    stream >> edit.position >> edit.removed;
    if (stream.status() != QDataStream::Ok || !readFormats(stream, edit.formats))
        return std::nullopt;
    stream >> edit.bytes >> edit.styles;
    if (stream.status() != QDataStream::Ok || !stream.atEnd() ||
        edit.bytes.size() != edit.styles.size() ||
        !stylesHaveLooks(edit.styles, edit.formats.size()))
        return std::nullopt;
    return edit;
}
} // namespace

namespace RecoveryFile {

QByteArray write(const RecoveryRecord &record)
{
    QByteArray body;
    body.reserve(record.bytes.size() + record.styles.size() + 4096);
    {
        // The buffer writes straight into body; the block ends both buffer and stream before body
        // is measured and copied.
        QBuffer buffer(&body);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        stream.setVersion(kStreamVersion);
        stream << record.caption << qint32(record.encoding) << quint8(record.fromMarkup);
        writeFormats(stream, record.formats);
        stream << record.bytes << record.styles;
    }
    QByteArray out;
    out.reserve(kHeadSize + body.size() + kCrcSize);
    out += kMagic;
    appendBigEndian<quint64>(out, record.id);
    appendBigEndian<quint64>(out, quint64(body.size()));
    out += body;
    // Frees the first copy of the text once it is in out, so a large document is not held twice
    // any longer than needed.
    body = QByteArray();
    // The CRC is computed before the append, so it covers header and body but not itself.
    appendBigEndian<quint32>(out, crc32(out));
    return out;
}

QByteArray entry(quint64 id, const RecoveryEdit &edit)
{
    QByteArray payload;
    {
        QBuffer buffer(&payload);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        stream.setVersion(kStreamVersion);
        stream << edit.position << edit.removed;
        writeFormats(stream, edit.formats);
        stream << edit.bytes << edit.styles;
    }
    QByteArray out;
    out.reserve(kEntryHead + payload.size() + kCrcSize);
    // The length counts the payload alone: one of 20 bytes makes an entry of 28, which is how far
    // read steps.
    appendBigEndian<quint32>(out, quint32(payload.size()));
    out += payload;
    QByteArray idBytes;
    appendBigEndian<quint64>(idBytes, id);
    // The id goes into the CRC but not into the entry. An intact entry that belongs to another
    // record therefore fails its checksum in read.
    appendBigEndian<quint32>(out, crc32(out, crc32(idBytes)));
    return out;
}

// Looks at the head only and checks no checksum. A file of the first format has no id and gives
// none.
std::optional<quint64> idOf(QByteArrayView head)
{
    if (head.size() < kHeadSize || !head.startsWith(kMagic))
        return std::nullopt;
    return bigEndianAt<quint64>(head, kMagic.size());
}

std::optional<qint64> largestSize(QByteArrayView head)
{
    if (head.size() < kHeadSize || !head.startsWith(kMagic))
        return std::nullopt;
    const quint64 body = bigEndianAt<quint64>(head, kMagic.size() + 8);
    // Refusing lengths above half the range leaves room for the additions below, which would
    // otherwise overflow.
    if (body > quint64(std::numeric_limits<qint64>::max() / 2))
        return std::nullopt;
    return qint64(kHeadSize + body + kCrcSize + kLargestJournal);
}

std::optional<RecoveryRecord> read(QByteArrayView bytes, QString *error, ReadNotes *notes)
{
    ReadNotes unused;
    if (!notes)
        notes = &unused;
    *notes = ReadNotes();
    if (bytes.startsWith(kMagic1))
        return readFirstFormat(bytes, error);
    if (!bytes.startsWith(kMagic))
        return fail(error, "It is not a recovery file.");
    // Keeps the subtraction in the next size check from going below zero.
    if (bytes.size() < kHeadSize + kCrcSize)
        return fail(error, "It was cut short.");
    const quint64 id = bigEndianAt<quint64>(bytes, kMagic.size());
    const quint64 bodySize = bigEndianAt<quint64>(bytes, kMagic.size() + 8);
    // Compared with what is left rather than added to an offset, as a huge length would wrap. A
    // file of 139 bytes allows a body of at most 139 - 35 - 4 = 100.
    if (bodySize > quint64(bytes.size() - kHeadSize - kCrcSize))
        return fail(error, "It was cut short.");
    const qsizetype recordEnd = kHeadSize + qsizetype(bodySize);
    if (crc32(bytes.first(recordEnd)) != bigEndianAt<quint32>(bytes, recordEnd))
        return fail(error, "Its checksum does not match: it was changed or damaged.");
    std::optional<RecoveryRecord> record =
        readBody(bytes.sliced(kHeadSize, qsizetype(bodySize)), error);
    if (!record)
        return record;
    // The id lies in the header, outside the body, so readBody cannot fill it in.
    record->id = id;

    // The journal: whole entries are replayed; one cut short ends it (a write stopped
    // part way), one that fails its checksum makes the file damaged.
    QByteArray idBytes;
    appendBigEndian<quint64>(idBytes, id);
    // Every entry's checksum continues from this value, just as entry computed it.
    const quint32 idCrc = crc32(idBytes);
    qsizetype at = recordEnd + kCrcSize;
    if (at == bytes.size())
        return record;
    // The record's contents move into the replay here; from now on the result comes from take.
    RecoveryReplay replay(std::move(*record));
    while (at < bytes.size()) {
        const qsizetype left = bytes.size() - at;
        if (left < kEntryHead + kCrcSize) {
            notes->cutShort = true;
            break;
        }
        const quint32 length = bigEndianAt<quint32>(bytes, at);
        // Widened to signed 64 bits so that neither a large length nor a small remainder wraps.
        // With 20 bytes left, a payload of up to 12 fits.
        if (qint64(length) > qint64(left) - kEntryHead - kCrcSize) {
            notes->cutShort = true;
            break;
        }
        const QByteArrayView whole = bytes.sliced(at, kEntryHead + qsizetype(length));
        if (crc32(whole, idCrc) != bigEndianAt<quint32>(bytes, at + whole.size()))
            return fail(error,
                        "An edit in its journal fails its checksum: it was changed or damaged.");
        const std::optional<RecoveryEdit> edit = readEntry(whole.sliced(kEntryHead));
        // An edit that passes its checksum can still fail to fit the text; then nothing is
        // returned, not even the edits before it.
        if (!edit || !replay.apply(*edit))
            return fail(error, "An edit in its journal is damaged.");
        ++notes->edits;
        at += whole.size() + kCrcSize;
    }
    // A journal cut short gets here as well, with the edits before the cut applied.
    return replay.take();
}

bool apply(RecoveryRecord &record, const RecoveryEdit &edit)
{
    // Works on a copy, so a refused edit leaves the caller's record as it was. That costs the
    // document's length a call, which is why read keeps one replay for the whole journal.
    RecoveryReplay replay(record);
    if (!replay.apply(edit))
        return false;
    record = replay.take();
    return true;
}

} // namespace RecoveryFile
