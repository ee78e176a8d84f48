// SPDX-License-Identifier: GPL-3.0-or-later
// What a frame that ended without unlocking leaves in the recovery folder, for the tests
// of what the next start does with it.
#pragma once

#include "TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QSysInfo>

#include <sys/stat.h>

namespace recoveryfiles {

// A lock naming a process of this machine that is gone.
inline QByteArray deadLock()
{
    return "999999\ntintpad\n" + QSysInfo::machineHostName().toUtf8() + "\n";
}

// Writes "dead-frame-<name>.recovery" into folder, made if need be, beside that ended
// frame's lock. False when something could not be written.
inline bool writeOrphan(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (!QDir().mkpath(folder))
        return false;
    const QString dead = QDir(folder).filePath(QStringLiteral("dead-frame"));
    if (!QFile::exists(dead + QStringLiteral(".lock")) &&
        !testfiles::writeFile(dead + QStringLiteral(".lock"), deadLock()))
        return false;
    return testfiles::writeFile(dead + QStringLiteral("-") + name + QStringLiteral(".recovery"),
                                bytes);
}

// The permission bits of a file or folder itself (a link is not followed); -1 when there
// is none.
inline int modeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777)
                                                                      : -1;
}

} // namespace recoveryfiles
