// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery files are read at start from a folder anything of the user's may write to:
// whatever the bytes (a base with its checksum, a journal of edits after it, a file of the
// first format), reading ends, and a record it accepts is one the editor can take.
#include "richtext/RecoveryRecord.h"

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool ok)
{
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    RecoveryFile::ReadNotes notes;
    const std::optional<RecoveryRecord> record = RecoveryFile::read(bytes, &error, &notes);
    // The head alone never claims more than it may.
    if (const std::optional<qint64> most = RecoveryFile::largestSize(
            bytes.first(std::min<qsizetype>(bytes.size(), RecoveryFile::kHeadSize))))
        check(*most >= RecoveryFile::kLargestJournal);
    if (!record) {
        check(!error.isEmpty()); // a refusal always says why
        return 0;
    }
    check(record->bytes.size() == record->styles.size() && record->formats.size() <= 256 &&
          TextEncoding::isKind(record->encoding));
    for (char style : record->styles)
        check(static_cast<unsigned char>(style) < record->formats.size());
    // What was read writes back to a file that reads the same.
    const QByteArray again = RecoveryFile::write(*record);
    const bool firstFormat = bytes.startsWith("TINTPAD RECOVERY 1\n");
    if (notes.edits == 0 && !notes.cutShort && !firstFormat)
        check(again == bytes.toByteArray());
    QString second;
    const std::optional<RecoveryRecord> back = RecoveryFile::read(again, &second);
    check(back && *back == *record);
    // An edit that replays over it (the first byte or so, in a look of its own) reads back
    // through the journal as the same edit done directly.
    RecoveryEdit edit;
    edit.position = record->bytes.size() / 2;
    edit.removed = std::min<qsizetype>(1, record->bytes.size() - edit.position);
    edit.bytes = "x";
    edit.styles = QByteArray(1, '\0');
    edit.formats = {CharFormat()};
    RecoveryRecord direct = *record;
    check(RecoveryFile::apply(direct, edit));
    const std::optional<RecoveryRecord> journalled =
        RecoveryFile::read(again + RecoveryFile::entry(record->id, edit), &second);
    check(journalled && journalled->bytes == direct.bytes &&
          journalled->styles.size() == direct.styles.size());
    return 0;
}
