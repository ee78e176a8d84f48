// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a huge script in the shown program, as File > Open does: how long the event loop
// waits at most meanwhile (a 1 ms timer), when the busy pointer, the progress window and
// the first screen of text are first seen, when the text is in and coloured, when the
// process is idle, and the peak and idle memory against the file's size. A first run
// presses the progress window's Cancel as soon as it shows and checks that no document
// window is left.
//   tintpad_bench_open [--mb 1000] [--path FILE] [--idle-limit SECONDS]
//   tintpad_bench_open --rtf-mb 25: a coloured generated script saved as about 25 MB of
//       markup, opened the same way
#include "BenchCases.h"
#include "PeakMemory.h"
#include "ScriptGenerator.h"
#include "Stats.h"
#include "colouring/ColourOf.h"
#include "documents/FileCommands.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "services/QtShellServices.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

QProgressDialog *shownProgress()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QProgressDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The frame's document windows, shown or not.
int documentCount(frmMain &frame)
{
    return int(frame.findChildren<frmDocument *>().size());
}

// A document window shown with some text in it: the first screen of the file.
bool textShownIn(frmMain &frame)
{
    for (frmDocument *document : frame.findChildren<frmDocument *>())
        if (document->isVisible() && document->rtfText()->textLength() > 0)
            return true;
    return false;
}

bool openedIn(frmMain &frame, const QString &path)
{
    for (frmDocument *document : frame.findChildren<frmDocument *>())
        if (document->caption() == path && document->isVisible())
            return true;
    return false;
}

struct OpenCost
{
    double longestStall = 0, stallEndedAt = 0; // while the file is read
    double laterStall = 0, laterEndedAt = 0;   // once it is in, until idle
    double busyAt = -1, progressAt = -1, firstScreenAt = -1, loadedAt = -1, idleAt = -1;
    qint64 peak = -1, idleRss = -1, rssBefore = -1;
    bool cancelled = false;
    int windowsLeft = 0;
};

OpenCost open(frmMain &frame, const QString &path, bool cancel, double idleLimit)
{
    OpenCost cost;
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
    refs.close();
    cost.rssBefore = procStatusBytes("VmRSS:");
    const int windowsBefore = documentCount(frame);
    const double start = now();
    double last = start;
    QTimer ticks;
    ticks.setInterval(1);
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double t = now();
        if (cost.loadedAt < 0 && t - last > cost.longestStall)
            cost.longestStall = t - last, cost.stallEndedAt = t - start;
        if (cost.loadedAt >= 0 && t - last > cost.laterStall)
            cost.laterStall = t - last, cost.laterEndedAt = t - start;
        last = t;
        if (cost.busyAt < 0 && QGuiApplication::overrideCursor())
            cost.busyAt = t - start;
        if (cost.firstScreenAt < 0 && textShownIn(frame))
            cost.firstScreenAt = t - start;
        if (QProgressDialog *dialog = shownProgress(); dialog && cost.progressAt < 0) {
            cost.progressAt = t - start;
            if (cancel)
                QTimer::singleShot(50, dialog, [dialog] {
                    if (auto *button = dialog->findChild<QPushButton *>())
                        QTest::mouseClick(button, Qt::LeftButton);
                });
        }
    });
    ticks.start();
    QTimer::singleShot(0, &frame, [&] { FileCommands::OpenFile(frame, path); });
    // Until loaded (or cancelled), then until the process is idle: under 5% of a core for
    // half a second. Sampled from a timer inside a blocking event loop, so that waiting
    // costs nothing.
    double windowStart = now(), windowCpu = cpuSeconds(), lastBusy = now();
    QEventLoop loop;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double t = now();
        if (cost.loadedAt < 0 && (cost.busyAt >= 0 || openedIn(frame, path)) &&
            !QGuiApplication::overrideCursor()) {
            cost.loadedAt = t - start;
            cost.cancelled = !openedIn(frame, path);
        }
        // The 1 ms timer itself costs a few per cent of a core on a busy machine.
        if (cpuSeconds() - windowCpu > 0.05 * (t - windowStart) || cost.loadedAt < 0)
            lastBusy = t;
        windowStart = t, windowCpu = cpuSeconds();
        if (t - lastBusy > 0.5 || t - start > idleLimit)
            loop.quit();
    });
    sampler.start(100);
    loop.exec();
    cost.idleAt = lastBusy - start;
    cost.peak = procStatusBytes("VmHWM:");
    cost.idleRss = procStatusBytes("VmRSS:");
    QCoreApplication::processEvents();
    cost.windowsLeft = documentCount(frame) - windowsBefore;
    return cost;
}

void report(const char *what, qint64 fileSize, const OpenCost &c)
{
    const double mb = 1e6;
    std::printf("%-8s %6.0f MB  longest stall %9s (ending at %8s), after it %9s (at %8s)  "
                "busy pointer at %8s  progress at %8s  first screen at %8s  %s at %8s  idle at "
                "%8s\n",
                what, double(fileSize) / mb, qPrintable(seconds(c.longestStall)),
                qPrintable(seconds(c.stallEndedAt)), qPrintable(seconds(c.laterStall)),
                qPrintable(seconds(c.laterEndedAt)), qPrintable(seconds(c.busyAt)),
                qPrintable(seconds(c.progressAt)), qPrintable(seconds(c.firstScreenAt)),
                c.cancelled ? "cancelled" : "loaded", qPrintable(seconds(c.loadedAt)),
                qPrintable(seconds(c.idleAt)));
    std::printf("%-8s %6.0f MB  peak %6.0f MB (%.2fx the file), once idle %6.0f MB (%.2fx), "
                "before %6.0f MB; document windows left: %d\n",
                what, double(fileSize) / mb, double(c.peak) / mb, double(c.peak) / double(fileSize),
                double(c.idleRss) / mb, double(c.idleRss) / double(fileSize),
                double(c.rssBefore) / mb, c.windowsLeft);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    int mb = 1000;
    bool markup = false;
    QString path;
    double idleLimit = 120;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--mb"))
            mb = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--path"))
            path = args[i + 1];
        else if (args[i] == QLatin1String("--rtf-mb"))
            mb = args[i + 1].toInt(), markup = true;
        else if (args[i] == QLatin1String("--idle-limit"))
            idleLimit = args[i + 1].toDouble();
    }
    QTemporaryDir dir;
    if (path.isEmpty() && markup) {
        // The generated script coloured by class, saved as the markup Copy writes.
        loadColourTable();
        RichTextBox editor;
        editor.setPlainContent(
            QString::fromUtf8(generateScript(qsizetype(mb) * 1000 * 1000 * 10 / 27)));
        editor.recolourByByte(colourOfEveryByte());
        editor.setSelStart(0);
        editor.setSelLength(editor.textLength());
        path = dir.filePath(QStringLiteral("huge.rtf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(editor.SelRTFBytes()) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("huge.cs"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(generateScript(qsizetype(mb) * 1000 * 1000)) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
    const qint64 size = QFile(path).size();
    loadColourTable();
    frmMain frame(qtShellServices);
    if (!showWindow(frame, 1000, 700))
        return 1;
    settle();
    report("cancel", size, open(frame, path, true, idleLimit));
    report("open", size, open(frame, path, false, idleLimit));
    return 0;
}
