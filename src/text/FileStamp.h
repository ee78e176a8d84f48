// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// What stat says of a file at one moment: which file it is (device and inode) and the
// state it is in (size, modification and change time to the nanosecond). A path that
// names no regular file gives a stamp that does not exist.
struct FileStamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // st_mtim
    qint64 changedNs = 0;  // st_ctim: moves on every write, and no program can set it

    // Follows symbolic links, as a save through one writes the file it points to.
    static FileStamp ofPath(const QString &path);
    static FileStamp ofHandle(int fd);
    // The wall clock, in the units of the times above.
    static qint64 nowNs();

    bool sameFile(const FileStamp &other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
