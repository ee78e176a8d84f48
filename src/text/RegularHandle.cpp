// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/RegularHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace RegularHandle {

// Opens a file, checks the handle with fstat and returns it only for a regular file, closing it on
// every failure after the open.
int open(const QByteArray &name, int flags, struct stat *status, Failure *failure, mode_t mode)
{
    *status = {};
    int fd;
    do
        fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *failure = Failure::Open;
        return -1;
    }
    if (::fstat(fd, status) != 0) {
        // close() may change errno, which the caller reads for the reason.
        const int reason = errno;
        ::close(fd);
        errno = reason;
        *failure = Failure::Status;
        return -1;
    }
    if (!S_ISREG(status->st_mode)) {
        ::close(fd);
        *failure = Failure::NotRegular;
        return -1;
    }
    // F_SETFL replaces the status flags as a set, so the present ones are read first and only
    // O_NONBLOCK is taken out.
    const int now = ::fcntl(fd, F_GETFL);
    if (now != -1)
        ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    *failure = Failure::None;
    return fd;
}

} // namespace RegularHandle
