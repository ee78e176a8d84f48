// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery files are read at start from a folder anything of the user's may write to:
// whatever the bytes, reading ends, and a record it accepts is one the editor can take.
#include "richtext/RecoveryRecord.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<RecoveryRecord> record = RecoveryFile::read(bytes, &error);
    if (!record) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (record->bytes.size() != record->styles.size() || record->formats.size() > 256 ||
        record->bytes.size() > qsizetype(size))
        std::abort();
    for (char style : record->styles)
        if (static_cast<unsigned char>(style) >= record->formats.size())
            std::abort();
    // What was read writes back to the same bytes.
    if (RecoveryFile::write(*record) != bytes.toByteArray())
        std::abort();
    return 0;
}
