// SPDX-License-Identifier: GPL-3.0-or-later
// A thousand small scripts opened at once, as `tintpad f1.cs ... f1000.cs` does, in a
// shown frame: how long until the last is open, how long the event loop waits at most
// meanwhile, and what each document window adds to the resident memory. Prints the
// numbers; a measurement, not a test.
//   tintpad_bench_manyfiles [count] (default 1000)
#include "BenchCases.h"
#include "PeakMemory.h"
#include "colouring/ColourTable.h"
#include "colouring/GetColors.h"
#include "services/QtShellServices.h"
#include "shell/FileOpenQueue.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <malloc.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    loadColourTable();

    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << dir.filePath(QStringLiteral("f%1.cs").arg(i));
        QFile file(paths.last());
        if (!file.open(QIODevice::WriteOnly) || file.write("int main() { return 0; }\r\n") < 0)
            return 1;
    }

    frmMain frame(qtShellServices);
    if (!showWindow(frame, 900, 700))
        return 1;
    QTest::qWait(200);
    malloc_trim(0);
    const qint64 before = procStatusBytes("VmRSS:");

    QElapsedTimer clock, tick;
    qint64 longestGap = 0, last = 0;
    QTimer lateness;
    lateness.setInterval(1);
    lateness.setTimerType(Qt::PreciseTimer);
    QObject::connect(&lateness, &QTimer::timeout, [&] {
        const qint64 now = tick.nsecsElapsed() / 1000;
        longestGap = std::max(longestGap, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    lateness.start();
    frame.openFiles(paths);
    while (!frame.openQueue().isIdle())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 elapsed = clock.elapsed();
    lateness.stop();
    QTest::qWait(200); // the last windows drawn
    malloc_trim(0);
    const qint64 after = procStatusBytes("VmRSS:");

    std::printf("%d files opened in %lld ms, longest wait of the event loop %.1f ms\n", count,
                (long long)elapsed, double(longestGap) / 1000.0);
    std::printf("resident memory %.1f MB before, %.1f MB after: %.0f KB a document window\n",
                double(before) / 1e6, double(after) / 1e6, double(after - before) / 1024.0 / count);
    return 0;
}
