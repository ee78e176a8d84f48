// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CommandLine.h"

#include "services/AppInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Turns the program's arguments into full paths of files to open, or ends the process with help,
// version or usage text. Each entry point sets up its own parser through describe(), so they share
// one set of options. answerEarly and the application form of parse go through answer(), which may
// not return, while the form taking a list reports a wrong option to its caller. answerEarly has
// to tolerate the window system's options, which are still among the arguments at that point.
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

// What QGuiApplication and QApplication take from the command line themselves.
bool isWindowSystemOption(const QString &name)
{
    static const QStringList names{
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),       QStringLiteral("session"),
        QStringLiteral("display"),       QStringLiteral("geometry"),
        QStringLiteral("name"),          QStringLiteral("title"),
        QStringLiteral("visual"),        QStringLiteral("style"),
        QStringLiteral("stylesheet"),    QStringLiteral("widgetcount"),
        QStringLiteral("nograb"),        QStringLiteral("dograb"),
        QStringLiteral("sync")};
    // Names are compared whole and without dashes, the form in which the parser reports unknown
    // options.
    return names.contains(name);
}

[[noreturn]] void failWithUsage(const QCommandLineParser &parser)
{
    fprintf(stderr, "%s\n\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
    ::exit(1);
}

// --help, --version and a wrong option end the program here.
void answer(QCommandLineParser &parser, const QStringList &arguments, bool windowSystemOptionsLeft)
{
    // Unlike process(), parse() only records an error, so "--help -platform xcb" still gets its
    // help although -platform is unknown here.
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(arguments); // prints the toolkit's options too, and ends
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (parsed)
        return;
    if (windowSystemOptionsLeft) {
        const QStringList unknown = parser.unknownOptionNames();
        // One unknown name outside the list is enough to fail. An empty list means another kind of
        // error, such as a value given to an option that takes none, and all_of alone would let
        // that through.
        if (!unknown.isEmpty() && std::all_of(unknown.begin(), unknown.end(), isWindowSystemOption))
            return; // the window system reads them
    }
    failWithUsage(parser);
}

QStringList fullPaths(const QStringList &names, const QString &folder)
{
    QStringList paths;
    const QDir base(folder);
    // An absolute name ignores the folder. Dots are resolved in the text alone, so "../a.txt" from
    // /home/x gives /home/a.txt whether or not the file exists.
    for (const QString &name : names)
        paths << QDir::cleanPath(base.absoluteFilePath(name));
    return paths;
}
} // namespace

void CommandLine::answerEarly(const QCoreApplication &app)
{
    QCommandLineParser parser;
    describe(parser);
    // -platform is one option, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    answer(parser, app.arguments(), true);
}

CommandLine CommandLine::parse(const QCoreApplication &app)
{
    QCommandLineParser parser;
    describe(parser);
    // With false, a window system option still present at this point counts as a wrong option and
    // ends the program.
    answer(parser, app.arguments(), false);
    CommandLine line;
    line.files = fullPaths(parser.positionalArguments(), QDir::currentPath());
    return line;
}

bool CommandLine::parse(const QStringList &arguments, const QString &folder, CommandLine *out, QString *error)
{
    QCommandLineParser parser;
    describe(parser);
    // On a wrong option *out is left untouched.
    if (!parser.parse(arguments)) {
        if (error)
            *error = parser.errorText();
        return false;
    }
    out->files = fullPaths(parser.positionalArguments(), folder);
    return true;
}
