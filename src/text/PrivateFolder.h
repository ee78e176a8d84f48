// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's own folders (recovery files, save journals, backups) hold what it reads
// back and acts on, so they must be this user's alone: made 0700 whatever the umask, and
// refused when they are a symbolic link or another user's, never changed through a link.
class PrivateFolder
{
public:
    // Makes base/own: base and any missing folder above it as 0700 (an existing one is left
    // as it is), then each folder of own, which is the program's, 0700, made or not. False
    // with *error when one of own is a link, not a folder, another user's, or cannot be made;
    // *refused tells the first three from the last.
    static bool make(const QString &base, const QString &own, QString *error,
                     bool *refused = nullptr);
    // The folder is a real folder of this user that no one else may write.
    static bool check(const QString &path, QString *error);
};
