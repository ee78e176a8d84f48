// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentRecovery.h"
#include "services/AppInfo.h"
#include "services/MessageBox.h"
#include "shell/CommandLine.h"
#include "shell/Module1.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include <cstdio>

namespace {
// A signal while the window is held waits at most this long for recovery writes under way.
constexpr int kLastWritesMs = 5000;
} // namespace

int main(int argc, char *argv[])
{
    {
        // --help, --version and a wrong option need no display.
        QCoreApplication early(argc, argv);
        QCoreApplication::setApplicationVersion(appVersion());
        CommandLine::answerEarly(early);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(appVersion());
    const CommandLine line = CommandLine::parse(app);

    // A frame already running for this user and display takes the files instead.
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (instance.handOverOrListen(line.files))
        return 0;
    if (!instance.failure().isEmpty()) {
        // A frame runs but did not take the files: opening them here too would give one
        // file two windows that overwrite each other's saves.
        std::fprintf(stderr, "%s\n", qPrintable(instance.failure()));
        QtMessageBox().show(instance.failure());
        return 1;
    }

    if (!Module1::Main())
        return 1;
    frmMain *frame = Module1::MainWindow;
    // Files handed over while the frame closes would be lost with it.
    QObject::connect(frame, &frmMain::closing, &instance, &SingleInstance::stopListening);
    instance.setHandler([](const QStringList &paths) {
        if (Module1::MainWindow)
            Module1::MainWindow->openFiles(paths);
    });
    if (!line.files.isEmpty())
        frame->openFiles(line.files);
    // Work a frame that ended without saving it left behind, once this one is up.
    QTimer::singleShot(0, frame, &frmMain::offerRecovery);
    // A shutdown or a closed terminal: modified documents are kept for the next start. While
    // the window is held, what was handed to the recovery writers is waited for instead.
    TerminationSignals signals_(
        [] { return DocumentRecovery::waitForWorkers(QDeadlineTimer(kLastWritesMs)); });
    QObject::connect(&signals_, &TerminationSignals::received, [](int number) {
        if (Module1::MainWindow)
            Module1::MainWindow->keepRecoveryNow();
        QCoreApplication::exit(128 + number);
    });
    const int status = app.exec();
    // Once the event loop is over, Qt hands what the program owns to the desktop's
    // clipboard manager and waits for its answer, a second or more. Managers keep the
    // clipboard, not the primary selection: a selection alone is let go, not handed over.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsSelection() && !clipboard->ownsClipboard())
        clipboard->clear(QClipboard::Selection);
    return status;
}
