// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window stays unanswered while Find runs through a huge script: Ctrl+F, a
// word, Enter, as a person would, in a shown frame, with a timer that notes how late each
// of its ticks comes. Also Replace All over the same script. Prints the numbers; a
// measurement, not a test.
//   tintpad_find_bench [MB] (default 100)
#include "ScriptGenerator.h"

#include "colouring/ColourTable.h"
#include "colouring/GetColors.h"
#include "documents/FindCommands.h"
#include "documents/frmDocument.h"
#include "documents/frmFind.h"
#include "editor/RichTextBox.h"
#include "services/QtShellServices.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the gaps between ticks of a 1 ms timer: the longest is the longest time the event
// loop did not run.
struct Lateness
{
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    std::vector<qint64> gaps; // microseconds
    Lateness()
    {
        timer.setInterval(1);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed() / 1000;
            gaps.push_back(now - last);
            last = now;
        });
    }
    void start()
    {
        gaps.clear();
        clock.start();
        last = 0;
        timer.start();
    }
    void report(const char *what, qint64 totalMs)
    {
        timer.stop();
        std::sort(gaps.begin(), gaps.end());
        const auto at = [&](double q) { return gaps.empty() ? 0 : gaps[size_t(q * double(gaps.size() - 1))]; };
        std::printf("%-40s total %7lld ms  ticks %6zu  gap p50 %5.1f ms  p99 %5.1f ms  max %6.1f ms\n", what,
                    (long long)totalMs, gaps.size(), at(0.5) / 1000.0, at(0.99) / 1000.0,
                    (gaps.empty() ? 0 : gaps.back()) / 1000.0);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    QStringList lines;
    ColourTableError error;
    if (!readColourTableLines(QStringLiteral(TINTPAD_BENCH_COLOURS), &lines, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    GetColors::fillFrom(lines);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.cs"));
    {
        QByteArray script = generateScript(qsizetype(megabytes) << 20);
        script += "the zebraword is here\r\n"; // once, at the very end
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
            return 1;
    }

    frmMain frame(qtShellServices);
    frame.resize(900, 700);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame))
        return 1;
    frmDocument *document = frame.CreateDocumentWindow();
    QString reason;
    if (!document->rtfText()->LoadFile(path, &reason))
        return 1;
    document->LoadCs();
    document->rtfText()->setSelStart(0);
    QTest::qWait(200);
    FindCommands &commands = frame.findCommands();

    struct Case
    {
        const char *name;
        QString what;
        bool matchCase;
        bool all;
    };
    const Case cases[] = {
        {"find, any case (Ctrl+F, word, Enter)", QStringLiteral("zebraword"), false, false},
        {"find, match case", QStringLiteral("zebraword"), true, false},
        {"find, not there, any case", QStringLiteral("nowhere"), false, false},
        {"replace all 'zebraword'", QStringLiteral("zebraword"), true, true},
    };
    for (const Case &c : cases) {
        document->rtfText()->setSelStart(0);
        QSignalSpy spy(&commands, &FindCommands::searchFinished);
        Lateness lateness;
        lateness.start();
        QElapsedTimer clock;
        clock.start();
        if (c.all) {
            commands.dialog()->txtFind()->setText(c.what);
            commands.dialog()->txtReplace()->setText(QStringLiteral("zebra(word)"));
            commands.dialog()->chkMatchCase()->setChecked(c.matchCase);
            commands.replaceAll();
        } else {
            frame.activateWindow();
            QTest::keyClick(&frame, Qt::Key_F, Qt::ControlModifier);
            frmFind *dialog = commands.dialog();
            if (!dialog->isVisible()) // offscreen, a window hidden once is not made active again
                commands.Find();
            dialog->chkMatchCase()->setChecked(c.matchCase);
            dialog->txtFind()->clear();
            QTest::keyClicks(dialog->txtFind(), c.what);
            QTest::keyClick(dialog->txtFind(), Qt::Key_Return);
            if (spy.isEmpty() && !commands.run()) {
                std::printf("%s: Ctrl+F and Enter did not start a search (dialog shown: %d)\n", c.name,
                            int(dialog->isVisible()));
                return 1;
            }
        }
        if (spy.isEmpty() && !spy.wait(600000)) {
            std::printf("%s: no end\n", c.name);
            return 1;
        }
        const qint64 total = clock.elapsed();
        lateness.report(c.name, total);
        commands.dialog()->hide();
    }
    std::printf("found at %d of %d characters\n", document->rtfText()->SelStart(), document->rtfText()->textLength());
    return 0;
}
