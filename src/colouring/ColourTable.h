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

// Only the first 19 lines are used; a hand-edited or hostile file may hold millions, or one
// endless line, so only this much of it is kept.
inline constexpr int kMostColourTableLines = 4096;
inline constexpr qsizetype kMostColourTableBytes = 4 << 20;
// A line keeps this many bytes as they are; past them the blanks, tabs and line feeds the
// number parse drops anyway are dropped, and this many other bytes more are kept.
inline constexpr qsizetype kLongestColourTableLine = 64 << 10;

// Reads the lines of the file at path. A line ends at CR LF or a lone CR; a lone LF stays
// inside the line. Reading stops after kMostColourTableLines lines or once
// kMostColourTableBytes are kept. Returns false and fills *error when the file cannot be
// opened.
bool readColourTableLines(const QString &path, QStringList *lines, ColourTableError *error);
