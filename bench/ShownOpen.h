// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <utility>
#include <vector>

// Opening a file the way a user sees it: a shown document window of the program's size,
// LoadFile and LoadCs, then the event loop left to run. Measured: the first screen drawn
// (coloured), the time until the process is idle (no CPU used for a while: no wrapping or
// idle timer left), the CPU seconds in between, the longest stall of the event loop (a
// 10 ms timer that records its own lateness, and the first two turns of the loop after the
// first screen), and, in a second open, keys typed while the
// layout still runs; once idle, keys typed in the middle of the text, each until drawn.
struct ShownOpen
{
    double firstScreen = 0;
    double untilIdle = 0;
    double cpu = 0;
    double longestStall = 0;
    double keyOwnP99 = 0, keyUntilIdleP99 = 0; // keys typed right after the first screen
    double middleKeyMedian = 0, middleKeyP99 = 0; // once idle, until the screen is drawn
    double peakBytes = 0; // VmHWM from just before the open until idle
};
// Runs the event loop until the process has used under 2% of a core for half a second;
// returns the time (now()) its last busy stretch ended. Meanwhile a 10 ms timer keeps the
// longest lateness it saw.
double runUntilIdle(double *longestStall);

// withoutAccessible: QScintilla's accessible object for the editor is dropped first.
// withKeys: keys are typed too (one huge line takes seconds a key; left out for it).
ShownOpen timeShownOpen(const QString &path, bool withoutAccessible = false, bool withKeys = true);
// The floor of the same kind: a bare QScintilla editor of the same size, font, wrap and
// caches, the text styled by class in one call, left until idle.
ShownOpen timeBareScintilla(const QString &path, const std::array<char, 256> &styleOfByte);

// A huge file opened in a shown window: the first screen with and without LoadCs (median
// of runs), and how long the event loop waits on each of a few moves right after the
// first screen (while Scintilla still lays the text out) and again once idle.
struct ShownMoves
{
    double plainFirstScreen = 0, colouredFirstScreen = 0;
    double untilIdle = 0;
    std::vector<std::pair<QString, double>> during, after;
};
ShownMoves timeShownMoves(const QString &path, int runs, bool withoutAccessible = false);
