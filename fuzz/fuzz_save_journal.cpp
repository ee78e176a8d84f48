// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of a save into a file itself is read at start and acted on: whatever the
// bytes, reading ends; what it accepts is a known state and two names that come back the
// same when written again, and a journal of today's form whose names are text is written
// back byte for byte, a line feed in a name included.
#include "text/InPlaceSave.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<InPlaceSave::Journal> journal = InPlaceSave::parseJournal(bytes);
    if (!journal)
        return 0;
    if (journal->target.isEmpty() || journal->backup.isEmpty() || journal->size < -1 ||
        (journal->state != "backing up" && journal->state != "writing" && journal->state != "done"))
        std::abort();
    const QByteArray again = InPlaceSave::journalBytes(*journal);
    const std::optional<InPlaceSave::Journal> back = InPlaceSave::parseJournal(again);
    if (!back || back->target != journal->target || back->backup != journal->backup ||
        back->state != journal->state || back->size != journal->size)
        std::abort();
    // Names of bytes that are not text read as replacement characters; any other name
    // reads back to its very bytes.
    const bool text = !journal->target.contains(QChar::ReplacementCharacter) &&
                      !journal->backup.contains(QChar::ReplacementCharacter);
    if (bytes.startsWith("TINTPAD IN-PLACE SAVE 2\n") && text && again != bytes.toByteArray())
        std::abort();
    return 0;
}
