// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextFileIo.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Reads and replaces whole files, reporting failure as false with the reason in *error. Reading
// goes through openRegularFile, which settles what kind of file it is before opening it. Writing
// goes through a QSaveFile, so the target stays as it was until commit.
bool openRegularFile(QFile &file, QString *error)
{
    const QFileInfo info(file.fileName());
    if (!info.exists()) {
        *error = QStringLiteral("The file does not exist.");
        return false;
    }
    if (info.isDir()) {
        *error = QStringLiteral("It is a folder, not a file.");
        return false;
    }
    if (!info.isFile()) {
        *error = QStringLiteral("It is not a regular file (a device, a FIFO or a socket).");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool readWholeFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!openRegularFile(file, error))
        return false;
    *bytes = file.readAll();
    // readAll has no failure result of its own: a read that breaks off just returns fewer bytes,
    // so the file's error state is asked.
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString pointed = info.symLinkTarget();
        if (!pointed.isEmpty())
            target = pointed;
    }
    if (QFileInfo(target).isDir()) {
        *error = QStringLiteral("It is a folder, not a file.");
        return false;
    }
    QSaveFile file(target);
    // With the fallback on, QSaveFile would write straight into the old file wherever it cannot
    // create a temporary one.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        // Drops the temporary file's contents, so the target is left alone.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
