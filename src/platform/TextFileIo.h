// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Opens file (its name already set) for reading, refusing anything that is not a regular
// file before opening it, so a FIFO or a device never blocks the program.
bool openRegularFile(QFile &file, QString *error);

// Reads a whole file the user chose. Refuses anything that is not a regular file (a
// folder, a FIFO, a device) before opening it, so a FIFO never blocks the program.
// On failure returns false and sets *error to a sentence naming the reason.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *error);

// Replaces the file at path with bytes without ever damaging what was there: the bytes
// go to a new file in the same folder, which is moved over the old one only when every
// write, the flush and the commit succeeded. A symbolic link is followed, so the file it
// points to is replaced and the link stays. On failure returns false and sets *error.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error);
