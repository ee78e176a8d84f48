// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>

// The number the next document gets. The count stops at the largest 32-bit value rather
// than overflowing: documents made after that all carry that last number. (Two billion
// windows in one run are out of reach in practice; this only keeps the arithmetic sound.)
constexpr int nextDocumentNumber(int documentCount)
{
    return documentCount < std::numeric_limits<int>::max() ? documentCount + 1 : documentCount;
}
