// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the files the tests work on. Files only: the tests of the lower
// layers use it too (loading into an editor is in EditorTestFiles.h).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <cstdio>

namespace testfiles {

// A committed script under tests/fixtures/scripts.
inline QString scriptFixture(const QString &name)
{
    return QDir(qEnvironmentVariable("TINTPAD_FIXTURES"))
        .filePath(QStringLiteral("scripts/") + name);
}

// The file's bytes, or a marker no test writes when it cannot be read.
inline QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Sets a file's modification time as `touch -r` or an archive tool can: its size and times
// then say nothing of a rewrite.
inline bool setModified(const QString &path, qint64 modifiedNs)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = modifiedNs / 1000000000;
    times[1].tv_nsec = modifiedNs % 1000000000;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Writes bytes to a new file beside path and renames it over path, as editors and
// version control do.
inline bool replaceByRename(const QString &path, const QByteArray &bytes)
{
    const QString fresh = path + QStringLiteral(".new");
    return writeFile(fresh, bytes) &&
           std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace testfiles
