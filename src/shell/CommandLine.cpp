// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CommandLine.h"

#include "services/AppInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

namespace {
void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Edit hand-written scripts with every character in the colour of its class."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QCoreApplication::translate("CommandLine", "Files to open, each in a window of its own."),
                                 QStringLiteral("[FILE...]"));
}

QStringList fullPaths(const QStringList &names, const QString &folder)
{
    QStringList paths;
    const QDir base(folder);
    for (const QString &name : names)
        paths << QDir::cleanPath(base.absoluteFilePath(name));
    return paths;
}
} // namespace

CommandLine CommandLine::parse(const QCoreApplication &app)
{
    QCommandLineParser parser;
    describe(parser);
    parser.process(app); // prints and exits on --help, --version and a wrong option
    CommandLine line;
    line.files = fullPaths(parser.positionalArguments(), QDir::currentPath());
    return line;
}

bool CommandLine::parse(const QStringList &arguments, const QString &folder, CommandLine *out, QString *error)
{
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments)) {
        if (error)
            *error = parser.errorText();
        return false;
    }
    out->files = fullPaths(parser.positionalArguments(), folder);
    return true;
}
