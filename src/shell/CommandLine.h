// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QCoreApplication;

// The program's arguments: --help, --version and the files to open.
struct CommandLine
{
    // The files, as full paths made from the working folder, in the order given.
    QStringList files;

    // Reads the application's arguments. --help and --version, and a wrong option, print
    // their text and end the program as such options usually do.
    static CommandLine parse(const QCoreApplication &app);
    // The same for a list of arguments, the program's name first, with relative names
    // taken from folder. False with *error on a wrong option (--help and --version are
    // not handled here).
    static bool parse(const QStringList &arguments, const QString &folder, CommandLine *out,
                      QString *error = nullptr);
};
