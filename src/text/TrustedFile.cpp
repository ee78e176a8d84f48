// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TrustedFile.h"

#include "text/RegularHandle.h"
#include "text/SafeWrite.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a file lstat or fstat described cannot be trusted, or empty when it can.
QString distrust(const struct stat &status)
{
    // Tested before the regular-file check so that a link gets its own reason; otherwise it would
    // be reported as not a regular file.
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("It is a symbolic link.");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("It is not a regular file.");
    if (status.st_uid != ::geteuid())
        return QStringLiteral("It belongs to another user.");
    // 022 holds the write bits of group and others: mode 0644 passes, while 0664 leaves 020 and is
    // refused.
    if (status.st_mode & 022)
        return QStringLiteral("Other users may change it.");
    return QString();
}

} // namespace

TrustedFile::~TrustedFile()
{
    close();
}

bool TrustedFile::open(const QString &path, QString *error)
{
    // A failed open therefore leaves the object closed with size 0, not still holding an earlier
    // file.
    close();
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened, so a device is never opened at all.
    struct stat before
    {
    };
    if (::lstat(name.constData(), &before) != 0) {
        *error = SafeWrite::systemError();
        return false;
    }
    *error = distrust(before);
    if (!error->isEmpty())
        return false;
    struct stat status;
    RegularHandle::Failure failure;
    // The name may have changed since lstat, so O_NOFOLLOW refuses a link put there meanwhile, and
    // the checks below run again on what was really opened.
    const int fd = RegularHandle::open(name, O_RDONLY | O_NOFOLLOW, &status, &failure);
    if (fd < 0) {
        *error = failure == RegularHandle::Failure::NotRegular ? distrust(status)
                                                               : SafeWrite::systemError();
        return false;
    }
    *error = distrust(status);
    // Device and inode number together identify a file, so a difference means the name led to
    // another one by the time it was opened.
    if (error->isEmpty() && (status.st_dev != before.st_dev || status.st_ino != before.st_ino))
        *error = QStringLiteral("It was replaced while it was opened.");
    // The descriptor is not in m_fd yet, so the destructor would not close it.
    if (!error->isEmpty()) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = qint64(status.st_size);
    return true;
}

std::optional<QByteArray> TrustedFile::readAll(qint64 limit, QString *error)
{
    if (m_fd < 0) {
        *error = QStringLiteral("It is not open.");
        return std::nullopt;
    }
    // Compared before the buffer is allocated, so limit bounds the memory too.
    if (m_size > limit) {
        *error = QStringLiteral("It is larger than such a file can be.");
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.resize(qsizetype(m_size));
    qint64 done = 0;
    while (done < m_size) {
        // Reading at an explicit offset leaves the descriptor's own position alone, so readAll can
        // be called again. A short read continues: with 6 of 10 bytes in, the next call asks for 4
        // at offset 6.
        const ssize_t n = ::pread(m_fd, bytes.data() + done, size_t(m_size - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = SafeWrite::systemError();
            return std::nullopt;
        }
        if (n == 0)
            break; // cut short while it was read: what is there
        done += n;
    }
    // Drops the tail that was never filled when the file shrank after opening.
    bytes.truncate(qsizetype(done));
    return bytes;
}

void TrustedFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

std::optional<QByteArray> TrustedFile::read(const QString &path, qint64 limit, QString *error)
{
    TrustedFile file;
    if (!file.open(path, error))
        return std::nullopt;
    return file.readAll(limit, error);
}

void TrustedFile::removeOwn(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {
    };
    if (::lstat(name.constData(), &status) == 0 &&
        (S_ISLNK(status.st_mode) || (S_ISREG(status.st_mode) && status.st_uid == ::geteuid())))
        ::unlink(name.constData());
}
