// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <limits>

// The number the next document gets. The count stops at the largest 32-bit value rather
// than overflowing: documents made after that all carry that last number. (Two billion
// windows in one run are out of reach in practice; this only keeps the arithmetic sound.)
constexpr int nextDocumentNumber(int documentCount)
{
    return documentCount < std::numeric_limits<int>::max() ? documentCount + 1 : documentCount;
}

// The number in a caption "Document N" as a new document gets it, or 0 for any other caption.
inline int documentNumberOf(const QString &caption)
{
    static const QString prefix = QStringLiteral("Document ");
    if (!caption.startsWith(prefix) || caption.size() == prefix.size() ||
        caption.at(prefix.size()) == QLatin1Char('0'))
        return 0;
    const QStringView digits = QStringView(caption).mid(prefix.size());
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok ? number : 0;
}
