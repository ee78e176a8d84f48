// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/ColourTable.h"

#include "services/AppInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ColourTableError::message() const
{
    return QStringLiteral("Error %1: %2\n\nThe colour table %3 could not be read.")
        .arg(number)
        .arg(description, QDir::toNativeSeparators(path));
}

QString colourTablePath() { return QDir(appFolder()).filePath(QStringLiteral("colors.stg")); }

bool readColourTableLines(const QString &path, QStringList *lines, ColourTableError *error)
{
    const QFileInfo info(path);
    auto fail = [&](int number, const char *description) {
        *error = ColourTableError{number, QString::fromLatin1(description), path};
        return false;
    };
    if (!info.exists())
        return fail(53, "File not found");
    if (!info.isFile()) // a folder, a FIFO, a device: never block on it
        return fail(75, "Path/File access error");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::PermissionsError || !info.isReadable())
            return fail(70, "Permission denied");
        return fail(75, "Path/File access error");
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(75, "Path/File access error");

    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] != '\r')
            continue;
        lines->append(QString::fromLocal8Bit(bytes.constData() + start, i - start));
        if (i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines->append(QString::fromLocal8Bit(bytes.constData() + start, n - start));
    return true;
}
