// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/SafeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names tried for a new file of its own before giving up.
constexpr int kNameTries = 100;

// O_EXCL makes the existence check and the creation one step, so a name already taken, even by a
// dangling link, fails with EEXIST; replace reads that errno to decide whether to try another
// name.
int openNew(const QByteArray &name, mode_t mode)
{
    int fd;
    do
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

QByteArray randomTail()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray tail(6, 'x');
    // sizeof counts the closing NUL, so 63 - 1 = 62 is the bound, and bounded() stays below it:
    // indexes run from 0 to 61.
    for (char &c : tail)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return tail;
}

} // namespace

namespace SafeWrite {

QString systemError(int code)
{
    // The full stop is part of the result: writeFileSafely chops one character off when it puts a
    // reason inside brackets.
    return QString::fromLocal8Bit(std::strerror(code)) + QLatin1Char('.');
}

bool syncFolder(const QString &folder, QString *error)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be read cannot be synced either; its names still reach the disk
    // with the file system's own journal.
    if (fd < 0)
        return true;
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    // Some file systems cannot sync a folder at all (EINVAL): nothing is lost by that.
    const bool ok = result == 0 || errno == EINVAL || errno == EROFS;
    // The reason is taken before close, which may change errno.
    if (!ok && error)
        *error = systemError();
    ::close(fd);
    return ok;
}

bool writeAll(int fd, QByteArrayView bytes, QString *error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A short write only moves done on: if 4 of 10 bytes are taken, the next call starts at
        // byte 4 and asks for 6.
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that took nothing and gave no reason: the disk is full.
            *error = n == 0 ? systemError(ENOSPC) : systemError();
            return false;
        }
        done += n;
    }
    return true;
}

Result replace(const QString &path, QByteArrayView bytes, QString *error, const Options &options)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    int fd = -1;
    if (!options.temporary.isEmpty()) {
        temporary = QFile::encodeName(options.temporary);
        ::unlink(temporary.constData());
        // One try only: openNew refuses an existing name, hence the unlink before it.
        fd = openNew(temporary, options.mode);
    } else {
        // Only a taken name is worth another tail; an error such as EACCES would meet every name
        // alike.
        for (int i = 0; i < kNameTries && fd < 0; ++i) {
            temporary = target + '.' + randomTail();
            fd = openNew(temporary, options.mode);
            if (fd < 0 && errno != EEXIST)
                break;
        }
    }
    if (fd < 0) {
        *error = systemError();
        return Result::NoNewFile;
    }
    const auto fail = [&](const QString &reason) {
        *error = reason;
        ::close(fd);
        ::unlink(temporary.constData());
        return Result::Failed;
    };
    // Cleared so that an empty *error after prepare fails can only mean prepare gave no reason;
    // writeFileSafely then writes in place.
    error->clear();
    if (options.prepare && !options.prepare(fd, error)) {
        ::close(fd);
        ::unlink(temporary.constData());
        return Result::NotPrepared;
    }
    QString reason;
    if (!(options.write ? options.write(fd, bytes, &reason) : writeAll(fd, bytes, &reason)))
        return fail(reason);
    // The data must be on disk before the rename, or a crash could leave path naming an incomplete
    // file.
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        return fail(systemError());
    // Not through fail, which would close fd a second time.
    if (::close(fd) != 0 && errno != EINTR) {
        *error = systemError();
        ::unlink(temporary.constData());
        return Result::Failed;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        *error = systemError();
        ::unlink(temporary.constData());
        return Result::Failed;
    }
    // Syncing the file does not cover its new name, which is an entry of the folder.
    return syncFolder(QFileInfo(path).absolutePath(), error) ? Result::Written : Result::Failed;
}

} // namespace SafeWrite
