// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the files the file tests work on, and loading bytes into an editor.
#pragma once

#include "editor/RichTextBox.h"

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

// Writes bytes to path and loads that file into editor; false when either fails, with the
// reason in *error.
inline bool writeAndLoad(RichTextBox &editor, const QString &path, const QByteArray &bytes,
                         QString *error = nullptr)
{
    if (!writeFile(path, bytes)) {
        if (error)
            *error = QStringLiteral("cannot write ") + path;
        return false;
    }
    return editor.LoadFile(path, error);
}

// Loads bytes as a file from a temporary folder of its own, for tests that need what was
// loaded and not the file.
inline bool loadBytes(RichTextBox &editor, const QByteArray &bytes, QString *error = nullptr)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        if (error)
            *error = QStringLiteral("no temporary folder: ") + dir.errorString();
        return false;
    }
    return writeAndLoad(editor, dir.filePath(QStringLiteral("script.cs")), bytes, error);
}

// The bytes Save writes for what the editor holds, by saving into a temporary folder of
// its own; a marker no test expects when it cannot be saved.
inline QByteArray savedBytes(RichTextBox &editor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.cs"));
    if (!dir.isValid() || !editor.SaveFile(path, 1))
        return QByteArray("<not saved>");
    return contentOf(path);
}

// The document is kept in Windows-1252, one byte a character, as its file was.
inline bool isWindows1252(const RichTextBox &editor)
{
    return editor.fileEncoding().kind() == TextEncoding::Windows1252;
}

} // namespace testfiles
