// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFileIo.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SaveWriter g_saveWriter = nullptr;

// Symbolic links followed this far at most, as the kernel does.
constexpr int kMaxLinkHops = 40;

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)) + QLatin1Char('.'); }

QString notRegular() { return QStringLiteral("It is not a regular file (a device, a FIFO or a socket)."); }

// A file device's own reason, or fallback when it has none.
QString reasonOf(const QFileDevice &file, const QString &fallback)
{
    return file.error() == QFileDevice::NoError ? fallback : file.errorString();
}

// The file a path finally names, following symbolic links, even a dangling last one
// (saving through it creates the file it points to).
bool resolveLinks(const QString &path, QString *target, QString *error)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink()) {
            *target = current;
            return true;
        }
        current = info.symLinkTarget();
        if (current.isEmpty())
            break;
    }
    *error = QStringLiteral("Its symbolic links cannot be followed.");
    return false;
}

} // namespace

bool openRegularFile(QFile &file, QString *error)
{
    const QFileInfo info(file.fileName());
    if (!info.exists()) {
        *error = QStringLiteral("The file does not exist.");
        return false;
    }
    if (info.isDir()) {
        *error = QStringLiteral("It is a folder, not a file.");
        return false;
    }
    if (!info.isFile()) {
        *error = notRegular();
        return false;
    }
    // Something else may take the name's place after the check: open without blocking
    // and check the handle itself.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = S_ISDIR(status.st_mode) ? QStringLiteral("It is a folder, not a file.") : notRegular();
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = reasonOf(file, QStringLiteral("It cannot be opened."));
        ::close(fd);
        return false;
    }
    return true;
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    QString target;
    if (!resolveLinks(path, &target, error))
        return false;
    const QFileInfo info(target);
    const bool replacing = info.exists();
    if (info.isDir()) {
        *error = QStringLiteral("It is a folder, not a file.");
        return false;
    }
    // Moving a new file over a device or a FIFO would destroy it.
    if (replacing && !info.isFile()) {
        *error = notRegular();
        return false;
    }

    QSaveFile file(target);
    // Never write into the old file, even where a new one cannot be made beside it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = reasonOf(file, QStringLiteral("A new file cannot be made in its folder."));
        return false;
    }
    // QFileInfo's permissions mix in what the current user may do, which for root would
    // turn a read-only file writable: take the mode bits themselves.
    struct stat old {};
    if (replacing && (::stat(QFile::encodeName(target).constData(), &old) != 0 ||
                      ::fchmod(file.handle(), old.st_mode & 0777) != 0)) {
        *error = QStringLiteral("Its permissions cannot be kept: ") + systemError(errno);
        file.cancelWriting();
        return false;
    }
    const qint64 written = g_saveWriter ? g_saveWriter(file, bytes) : file.write(bytes);
    if (written != bytes.size()) {
        *error = reasonOf(file, QStringLiteral("Not all of the text could be written; the disk may be full."));
        file.cancelWriting();
        return false;
    }
    if (!file.flush()) {
        *error = reasonOf(file, QStringLiteral("The text could not be written out; the disk may be full."));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = reasonOf(file, QStringLiteral("The new file could not be put in place."));
        return false;
    }
    return true;
}

void setSaveWriterForTesting(SaveWriter writer) { g_saveWriter = writer; }
