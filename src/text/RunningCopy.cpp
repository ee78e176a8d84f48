// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/RunningCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compares a process with this one through /proc: its owner first, then the file name behind its
// exe link.
QString executableName(const QString &proc)
{
    QString target = QFile::symLinkTarget(proc + QStringLiteral("/exe"));
    target.remove(QStringLiteral(" (deleted)")); // replaced by an upgrade while it runs
    return QFileInfo(target).fileName();
}

} // namespace

bool RunningCopy::is(qint64 pid)
{
    // This process itself is not another copy, and a number above INT_MAX cannot be a pid.
    if (pid <= 0 || pid > INT_MAX || pid == qint64(::getpid()))
        return false;
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(proc).constData(), &status) != 0 || status.st_uid != ::geteuid())
        return false;
    const QString name = executableName(proc);
    // Unreadable links give empty names, and two of those must not count as a match.
    return !name.isEmpty() && name == executableName(QStringLiteral("/proc/self"));
}
