// SPDX-License-Identifier: GPL-3.0-or-later
// Loading bytes into an editor through a file, as Open does.
#pragma once

#include "TestFiles.h"
#include "editor/RichTextBox.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testfiles {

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
