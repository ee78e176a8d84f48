// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

// Opening a file the way a user sees it: a shown document window of the program's size,
// LoadFile and LoadCs, then the event loop left to run. Measured: the first screen drawn
// (coloured), the time until the process is idle (no CPU used for a while: no wrapping or
// idle timer left), the CPU seconds in between, the longest stall of the event loop (a
// 10 ms timer that records its own lateness), and typed keys while the layout still runs.
struct ShownOpen
{
    double firstScreen = 0;
    double untilIdle = 0;
    double cpu = 0;
    double longestStall = 0;
    double keyOwnP99 = 0, keyUntilIdleP99 = 0; // keys typed right after the first screen
};
ShownOpen timeShownOpen(const QString &path);
// The floor of the same kind: a bare QScintilla editor of the same size, font and wrap,
// the text styled by class in one call, left until idle.
ShownOpen timeBareScintilla(const QString &path, const std::array<char, 256> &styleOfByte);
