// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Why colors.stg could not be read, as an error number and its description
// (53 "File not found", 70 "Permission denied", 75 "Path/File access error").
struct ColourTableError
{
    int number = 0;
    QString description;
    QString path;
    QString message() const; // the text the user is shown
};

// Where the colour table lives: colors.stg beside the executable.
QString colourTablePath();

// Reads the lines of the file at path. A line ends at CR LF or a lone CR; a lone LF stays
// inside the line. Returns false and fills *error when the file cannot be opened.
bool readColourTableLines(const QString &path, QStringList *lines, ColourTableError *error);
