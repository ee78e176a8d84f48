// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the files the tests work on. Files only: the tests of the lower
// layers use it too (loading into an editor is in EditorTestFiles.h).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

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

} // namespace testfiles
