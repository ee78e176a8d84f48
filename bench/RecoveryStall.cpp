// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window stays unanswered while the recovery file of a modified huge script
// is written: a shown frame, the script opened and coloured, one key typed, then the copy
// the pause after typing starts, until the worker has written the file. A 1 ms timer notes
// how late each of its ticks comes. Prints the numbers; a measurement, not a test.
//   tintpad_bench_recovery [MB] (default 100)
#include "BenchCases.h"
#include "ScriptGenerator.h"

#include "colouring/ColourTable.h"
#include "colouring/GetColors.h"
#include "documents/DocumentRecovery.h"
#include "documents/RecoveryFolder.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "services/QtShellServices.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    loadColourTable();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.cs"));
    {
        const QByteArray script = generateScript(qsizetype(megabytes) << 20);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
            return 1;
    }
    frmMain frame(qtShellServices);
    if (!showWindow(frame, 900, 700) || !frame.recovery())
        return 1;
    frmDocument *document = frame.CreateDocumentWindow();
    if (!loadScript(*document, path))
        return 1;
    document->setCaption(path);
    document->markSaved();
    // The colours waiting after the first screen are written in slices of their own: let
    // them finish, so only the recovery copy is measured.
    QTest::qWait(megabytes * 100);
    QTest::keyClicks(document->rtfText(), "x");
    auto *keeper = document->findChild<DocumentRecovery *>();
    if (!keeper || !document->isModified())
        return 1;

    QSignalSpy written(frame.recovery(), &RecoveryFolder::written);
    std::vector<qint64> gaps; // microseconds
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    tick.setInterval(1);
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed() / 1000;
        gaps.push_back(now - last);
        last = now;
    });
    const auto report = [&](const char *what) {
        std::sort(gaps.begin(), gaps.end());
        const auto at = [&](double q) {
            return gaps.empty() ? 0 : gaps[size_t(q * double(gaps.size() - 1))];
        };
        std::printf("%s: gap p50 %.1f ms  p99 %.1f ms  max %.1f ms\n", what, at(0.5) / 1000.0,
                    at(0.99) / 1000.0, (gaps.empty() ? 0 : gaps.back()) / 1000.0);
        gaps.clear();
    };
    clock.start();
    tick.start();
    // The same window with nothing to copy, for comparison.
    QTest::qWait(1000);
    report("idle, the timer alone");
    last = clock.nsecsElapsed() / 1000;
    keeper->copySoon();
    QElapsedTimer copy;
    copy.start();
    while (keeper->copying())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 copied = copy.elapsed();
    if (written.isEmpty() && !written.wait(600000))
        return 1;
    const qint64 total = clock.elapsed();
    tick.stop();
    std::sort(gaps.begin(), gaps.end());
    const auto at = [&](double q) {
        return gaps.empty() ? 0 : gaps[size_t(q * double(gaps.size() - 1))];
    };
    std::printf(
        "recovery write of a modified %d MB script: copy %lld ms in slices, written after %lld ms, "
        "file %lld MB, ok %d\n",
        megabytes, (long long)copied, (long long)total,
        (long long)(QFileInfo(frame.recovery()->fileFor(1)).size() >> 20),
        int(written.first().at(1).toBool()));
    std::printf(
        "main-thread stall: gap p50 %.1f ms  p99 %.1f ms  max %.1f ms (target: at most 16 ms)\n",
        at(0.5) / 1000.0, at(0.99) / 1000.0, (gaps.empty() ? 0 : gaps.back()) / 1000.0);
    return 0;
}
