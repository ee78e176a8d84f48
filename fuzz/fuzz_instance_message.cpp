// SPDX-License-Identifier: GPL-3.0-or-later
// The handover message comes from any process of the same user: whatever bytes arrive,
// decoding never reads past them, a message it takes is exactly what encoding its paths
// gives, and a message cut short is never taken.
#include "shell/InstanceMessage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList paths;
    const InstanceMessage::Result result = InstanceMessage::decode(bytes, &paths);
    if (result != InstanceMessage::Result::Complete) {
        if (!paths.isEmpty())
            std::abort();
        return 0;
    }
    for (const QString &path : paths)
        if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
            std::abort();
    if (InstanceMessage::encode(paths) != bytes)
        std::abort();
    QStringList shorter;
    if (InstanceMessage::decode(bytes.chopped(1), &shorter) != InstanceMessage::Result::Incomplete)
        std::abort();
    return 0;
}
