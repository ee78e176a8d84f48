// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Peak resident memory (VmHWM) of the open path, measured in a child process per file so
// one size never inherits another's peak.
struct PeakMemory
{
    qint64 beforeLoad = -1; // bytes, the program with an empty document
    qint64 afterLoad = -1;  // bytes, after LoadFile and the colouring pass
};

// A size line of /proc/self/status ("VmRSS:", "VmHWM:") in bytes; -1 when it cannot be read.
qint64 procStatusBytes(const char *key);

// Runs this executable again with --peak path and reads what it prints.
PeakMemory measurePeakInChild(const QString &path);

// The child's side: opens path as the program does and prints both peaks. Needs a
// QApplication.
int runPeakChild(const QString &path);
