// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

#include <cerrno>
#include <sys/types.h>

// The one way this program writes a whole file: a new file beside it, every byte written
// (through interrupted and short writes), synced, renamed over the old one, and the folder
// synced, so a crash at any moment leaves the old file or the new one, never a part.
namespace SafeWrite {

// The system's reason for code, as a sentence.
QString systemError(int code = errno);

// Forces a folder's entries (a new or renamed name in it) to disk.
bool syncFolder(const QString &folder, QString *error = nullptr);

// Writes all of bytes to fd from where it stands; false with *error when a write fails.
bool writeAll(int fd, QByteArrayView bytes, QString *error);

struct Options
{
    // The new file's name; empty: a name of its own beside path. A file left there by an
    // earlier crash is replaced.
    QString temporary;
    // The mode a new file is made with (the umask applies).
    mode_t mode = 0600;
    // Runs on the new file before its first byte (to give it an owner and a mode). False
    // stops the write; *error then says why, or stays empty to say "do it another way".
    std::function<bool(int fd, QString *error)> prepare;
    // Writes the bytes in place of writeAll (a test seam).
    std::function<bool(int fd, QByteArrayView bytes, QString *error)> write;
};

enum class Result {
    Written,
    NoNewFile,   // the new file could not be made (the folder is read-only, say)
    NotPrepared, // prepare said no
    Failed,      // a write, the sync or the rename failed
};

// Replaces path with bytes as above. On failure the new file is gone, path is as it was,
// and *error says why.
Result replace(const QString &path, QByteArrayView bytes, QString *error,
               const Options &options = Options());

} // namespace SafeWrite
