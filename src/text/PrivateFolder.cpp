// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/PrivateFolder.h"

#include "text/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates the program's folders one level at a time and tells whether a folder is this user's
// alone. make() walks down the base, creating only what is missing, then walks the program's own
// part, where each folder must also pass distrust() and is brought to mode 0700. check() puts an
// existing folder through the same test more strictly and changes nothing. Refusals come back as a
// sentence in *error, and an empty one means the folder passed.
QString quoted(const QString &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

// Why a folder that lstat described cannot be trusted, or empty when it can.
QString distrust(const QString &path, const struct stat &status, bool writableByOthersToo)
{
    // The status must come from lstat: stat would describe the folder behind a link, and this test
    // could not see the link.
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("The folder %1 is a symbolic link.").arg(quoted(path));
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is not a folder.").arg(quoted(path));
    if (status.st_uid != ::geteuid())
        return QStringLiteral("The folder %1 belongs to another user.").arg(quoted(path));
    // 022 is the write bit of group and others: 0755 gives 0 and passes, 0775 gives 020 and is
    // refused.
    if (!writableByOthersToo && (status.st_mode & 022))
        return QStringLiteral("Other users may change the folder %1.").arg(quoted(path));
    return QString();
}

// Makes path 0700 when it is missing: mkdir, then chmod, as the umask may have taken bits.
bool makeOne(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {
    };
    // Whatever already has the name counts as done here, even a file; make() judges the program's
    // own folders afterwards.
    if (::lstat(name.constData(), &status) == 0)
        return true;
    // EEXIST means another process made the folder since the lstat above, which is just as good.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("The folder %1 cannot be made: ").arg(quoted(path)) +
                 SafeWrite::systemError();
        return false;
    }
    // Tightened through a handle that cannot be a link, so nothing else is changed.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        // The name may stand for another folder by now, so the mode is changed only if the opened
        // one is this user's.
        if (::fstat(fd, &status) == 0 && status.st_uid == ::geteuid())
            ::fchmod(fd, 0700);
        ::close(fd);
    }
    return true;
}

} // namespace

bool PrivateFolder::make(const QString &base, const QString &own, QString *error, bool *refused)
{
    if (refused)
        *refused = false;
    const QString root = QDir::cleanPath(base);
    QString path;
    for (const QString &part : root.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Paths are rebuilt from the root, so base must be absolute: "/home/u" gives "/home", then
        // "/home/u", but "u" would become "/u".
        path += QLatin1Char('/') + part;
        if (!makeOne(path, error))
            return false;
    }
    path = root;
    for (const QString &part : own.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (!makeOne(path, error))
            return false;
        const QByteArray name = QFile::encodeName(path);
        struct stat status
        {
        };
        if (::lstat(name.constData(), &status) != 0) {
            *error = QStringLiteral("The folder %1 cannot be made: ").arg(quoted(path)) +
                     SafeWrite::systemError();
            return false;
        }
        *error = distrust(path, status, true);
        if (!error->isEmpty()) {
            if (refused)
                *refused = true;
            return false;
        }
        // 07777 takes in the setuid, setgid and sticky bits, so 02700 is corrected as well as
        // 0755. distrust() was told to let write bits pass because they are removed here.
        if ((status.st_mode & 07777) != 0700) {
            const int fd =
                ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat opened
            {
            };
            // Device and inode must match what lstat saw, so the folder being changed is the one
            // that was just judged.
            const bool same = fd >= 0 && ::fstat(fd, &opened) == 0 &&
                              opened.st_dev == status.st_dev && opened.st_ino == status.st_ino;
            const bool ok = same && ::fchmod(fd, 0700) == 0;
            if (fd >= 0)
                ::close(fd);
            if (!ok) {
                *error = QStringLiteral("The folder %1 cannot be made private.").arg(quoted(path));
                return false;
            }
        }
    }
    return true;
}

bool PrivateFolder::check(const QString &path, QString *error)
{
    struct stat status
    {
    };
    // lstat again, so that a link is refused rather than followed.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        *error = QStringLiteral("The folder %1 cannot be read: ").arg(quoted(path)) +
                 SafeWrite::systemError();
        return false;
    }
    *error = distrust(path, status, false);
    return error->isEmpty();
}
