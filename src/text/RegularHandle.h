// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <sys/stat.h>
#include <sys/types.h>

// A name opened so that its handle, not the name, is checked: without blocking, so a FIFO
// or a device put in its place is never waited on, and blocking again once the handle is
// known to be a regular file, as reads and writes expect.
namespace RegularHandle {

enum class Failure {
    None,
    Open,       // the open failed; errno tells why
    Status,     // fstat of the handle failed; errno tells why
    NotRegular, // the handle is no regular file; *status tells what it is
};

// Opens name with flags (O_NONBLOCK and O_CLOEXEC added) and mode, and fills *status from
// the handle. The handle, or -1 with *failure saying why (nothing is left open then).
int open(const QByteArray &name, int flags, struct stat *status, Failure *failure, mode_t mode = 0);

} // namespace RegularHandle
