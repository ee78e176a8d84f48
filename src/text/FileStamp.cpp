// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/FileStamp.h"

#include <QFile>

#include <sys/stat.h>
#include <time.h>

namespace {

// Builds file stamps from stat by path or fstat by handle, both through fromStat, which fills a
// stamp only for a regular file. The file times and the wall clock go through the same conversion,
// so they can be compared directly.
qint64 nanoseconds(const struct timespec &time)
{
    // The cast comes before the multiplication, so the product is 64 bits wide even where time_t
    // is narrower.
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp fromStat(const struct stat &status)
{
    FileStamp stamp;
    if (!S_ISREG(status.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.device = quint64(status.st_dev);
    stamp.inode = quint64(status.st_ino);
    stamp.size = qint64(status.st_size);
    stamp.modifiedNs = nanoseconds(status.st_mtim);
    stamp.changedNs = nanoseconds(status.st_ctim);
    return stamp;
}

} // namespace

FileStamp FileStamp::ofPath(const QString &path)
{
    struct stat status = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return fromStat(status);
}

FileStamp FileStamp::ofHandle(int fd)
{
    struct stat status = {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return {};
    return fromStat(status);
}

qint64 FileStamp::nowNs()
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}
