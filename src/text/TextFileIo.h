// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QFile;
class QFileDevice;

// Opens file (its name already set) for reading, refusing anything that is not a regular
// file. The check is made on the opened handle, and the open itself cannot block, so a
// FIFO or a device swapped in at the last moment never stalls the program.
bool openRegularFile(QFile &file, QString *error);

// Replaces the file at path with bytes without ever damaging what was there: the bytes
// go to a new file in the same folder, which is moved over the old one only when every
// write, the flush, the sync to disk and the commit succeeded. The new file gets the old
// one's permissions and owner. Where that cannot keep the file as it was (its folder
// cannot take a new file, the file has other hard links or an ACL, its owner cannot be
// given to a new file), the bytes are written into the file itself instead, after its
// old bytes went to a backup (beside it, else in the user's cache folder); a failed write
// puts the old bytes back, and the backup goes once the file is whole again.
// A symbolic link is followed, so the file it points to is replaced and the link stays.
// Anything that is not a regular file is refused. On failure returns false and sets *error.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error);

// Test seam: when set, the bytes of a save are written through writer instead of straight
// to the new file (or into the file itself), so a test can imitate a full disk on any
// machine. Null restores the
// ordinary write. Returns what QIODevice::write would.
using SaveWriter = qint64 (*)(QFileDevice &file, const QByteArray &bytes);
void setSaveWriterForTesting(SaveWriter writer);
