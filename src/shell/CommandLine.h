// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QCoreApplication;

// The program's arguments: --help, --version and the files to open.
struct CommandLine
{
    // The files, as full paths made from the working folder, in the order given.
    QStringList files;

    // Answers --help and --version (printed, status 0) and a wrong option (the usage on
    // stderr, status 1) without a window system, so before the GUI is made; the window
    // system's own options (-platform, -display, ...) are left for it. Returns when the
    // program should go on.
    static void answerEarly(const QCoreApplication &app);
    // Reads the application's arguments, the window system's own options taken out.
    // --help and --version, and a wrong option, are answered as by answerEarly.
    static CommandLine parse(const QCoreApplication &app);
    // The same for a list of arguments, the program's name first, with relative names
    // taken from folder. False with *error on a wrong option (--help and --version are
    // not handled here).
    static bool parse(const QStringList &arguments, const QString &folder, CommandLine *out,
                      QString *error = nullptr);
};
