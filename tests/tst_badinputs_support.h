// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the bad-input tests: files that are unreadable even to root, and guards
// that turn a hang into a failure instead of a stuck test run.
#pragma once

#include "TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdio>
#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace badinputs {

constexpr uid_t kNobody = 65534;
constexpr int kCannotDropRoot = -1; // root could not become another user
constexpr int kChildDied = -2;      // the body crashed or was killed

// Runs body as a user to whom file modes apply. A normal user runs it here; root ignores
// file modes, so it runs in a forked child that has become nobody. Returns what body
// returned (0 to 254), kCannotDropRoot or kChildDied.
inline int runWithoutRoot(const std::function<int()> &body)
{
    if (::geteuid() != 0)
        return body();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return kCannotDropRoot;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::geteuid() == 0)
            ::_exit(255);
        ::_exit(body() & 0xff);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return kChildDied;
    return WEXITSTATUS(status) == 255 ? kCannotDropRoot : WEXITSTATUS(status);
}

// Runs body in a forked child and returns its exit status (0 to 254), or kChildDied.
// For tests that change what the whole process may do (limits, mounts).
inline int runInChild(const std::function<int()> &body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return kChildDied;
    if (pid == 0)
        ::_exit(body() & 0xff);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return kChildDied;
    return WEXITSTATUS(status);
}

// Kills the test with SIGALRM when the guarded code blocks for longer than seconds: a
// hang shows up at once as a failure.
class HangGuard
{
public:
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;
};

// The bytes of a literal, NULs included.
template <std::size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    return QByteArray(literal, qsizetype(N - 1));
}

using testfiles::writeFile;

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace badinputs
