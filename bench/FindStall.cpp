// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window stays unanswered while Find runs through a huge script: Ctrl+F, a
// word, Enter, as a person would, in a shown frame, with a timer that notes how late each
// of its ticks comes. Also Replace All over the same script. Prints the numbers; a
// measurement, not a test.
//   tintpad_find_bench [MB] (default 100)
//   tintpad_find_bench --replace-all [LINES] (default 459348): a script with one match on
//       every line (about 20 MB); Find through it, Replace All of every match, Ctrl+Z, and
//       inserting the replaced text in one piece and colouring it as Open does, each in the
//       shown frame until idle
//   tintpad_find_bench --replace-script [MB] (default 100): the same on a generated script,
//       every " = " (about 1.14 million in 100 MB) by " := "
#include "BenchCases.h"
#include "ScriptGenerator.h"
#include "ShownOpen.h"
#include "Stats.h"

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
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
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
        const auto at = [&](double q) {
            return gaps.empty() ? 0 : gaps[size_t(q * double(gaps.size() - 1))];
        };
        std::printf(
            "%-40s total %7lld ms  ticks %6zu  gap p50 %5.1f ms  p99 %5.1f ms  max %6.1f ms\n",
            what, (long long)totalMs, gaps.size(), at(0.5) / 1000.0, at(0.99) / 1000.0,
            (gaps.empty() ? 0 : gaps.back()) / 1000.0);
    }
};

// A script of count lines, each starting with the word replaced.
QByteArray scriptWithAMatchPerLine(int count)
{
    const QByteArray generated = generateScript(qsizetype(count) * 40);
    QByteArray script;
    script.reserve(generated.size() + qsizetype(count) * 12);
    qsizetype at = 0;
    for (int line = 0; line < count; ++line) {
        qsizetype end = generated.indexOf("\r\n", at);
        if (end < 0)
            at = 0, end = generated.indexOf("\r\n", 0);
        script += "zebraword ";
        script += QByteArrayView(generated).sliced(at, end + 2 - at);
        at = end + 2;
    }
    return script;
}

QByteArray digest(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex();
}

// Find, Replace All of what by with, Ctrl+Z, and the replaced text inserted whole, each in a
// shown frame until idle; count: the matches there must be (-1: any).
int replaceAllRows(const QByteArray &script, const QString &what, const QString &with, int count)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.cs"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
            return 1;
        std::printf("script: %.1f MB, \"%s\" by \"%s\"\n", double(script.size()) / 1e6,
                    qPrintable(what), qPrintable(with));
    }
    frmMain frame(qtShellServices);
    if (!showWindow(frame, 1000, 750))
        return 1;
    frmDocument *document = frame.CreateDocumentWindow();
    RichTextBox *editor = document->rtfText();
    if (!loadScript(*document, path))
        return 1;
    double unused = 0;
    runUntilIdle(&unused);
    const QByteArray original = digest(editor->Text());
    FindCommands &commands = frame.findCommands();

    // Runs what start begins, the way the user sees it: until the search has ended and then
    // until the program is idle. Seconds, and the longest stall of the event loop.
    struct Timed
    {
        double finished = 0, idle = 0, stall = 0;
        double busy = -1, progress = -1; // when first seen, -1: never
    };
    const auto timed = [&](const std::function<void()> &start, bool search) {
        Timed t;
        QSignalSpy spy(&commands, &FindCommands::searchFinished);
        Lateness lateness;
        double begin = 0;
        // Looked for until idle (the rest of an undo runs as long work after its key), at
        // a pace that leaves the process idle.
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (t.busy < 0 && QApplication::overrideCursor())
                t.busy = now() - begin;
            if (t.progress < 0) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w->inherits("QProgressDialog"))
                        t.progress = now() - begin;
            }
        });
        lateness.start();
        watch.start();
        begin = now();
        start();
        // What start does before it returns holds the event loop too (Ctrl+Z is one call).
        const double inStart = now() - begin;
        if (search && spy.isEmpty() && !spy.wait(900000))
            std::printf("no end\n");
        t.finished = now() - begin;
        lateness.timer.stop();
        t.stall = lateness.gaps.empty()
                      ? 0
                      : double(*std::max_element(lateness.gaps.begin(), lateness.gaps.end())) / 1e6;
        t.stall = std::max(t.stall, inStart);
        t.idle = runUntilIdle(&t.stall) - begin;
        watch.stop();
        return t;
    };
    const auto row = [](const char *what, const Timed &t) {
        std::printf("%-44s ended %8.3f s  until idle %8.3f s  longest stall %6.3f s  busy "
                    "pointer %s  progress %s\n",
                    what, t.finished, t.idle, t.stall,
                    t.busy < 0 ? "never" : qPrintable(QString::number(t.busy, 'f', 2) + " s"),
                    t.progress < 0 ? "never"
                                   : qPrintable(QString::number(t.progress, 'f', 2) + " s"));
    };

    commands.Find();
    frmFind *dialog = commands.dialog();
    dialog->chkMatchCase()->setChecked(true);
    dialog->txtFind()->setText(QStringLiteral("nowhere"));
    editor->setSelStart(0);
    const Timed find =
        timed([&] { QTest::mouseClick(dialog->cmdFindNext(), Qt::LeftButton); }, true);
    row("Find Next through all of it (not there)", find);

    commands.Replace();
    dialog->txtFind()->setText(what);
    dialog->txtReplace()->setText(with);
    SearchOutcome outcome;
    QObject::connect(&commands, &FindCommands::searchFinished, &frame,
                     [&](const SearchOutcome &o) { outcome = o; });
    const Timed all =
        timed([&] { QTest::mouseClick(dialog->cmdReplaceAll(), Qt::LeftButton); }, true);
    row("Replace All", all);
    std::printf("replaced %d\n", outcome.replaced);
    const QString replaced = editor->Text();
    dialog->hide();

    editor->setFocus();
    const Timed undo =
        timed([&] { QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier); }, false);
    row("Ctrl+Z", undo);
    std::printf("%-13s Ctrl+Z until idle %.3f s <= 2 x Replace All until idle = %.3f s\n",
                undo.idle <= 2 * all.idle ? "[met]" : "[not met]", undo.idle, 2 * all.idle);
    std::printf("the original text back: %s\n", digest(editor->Text()) == original ? "yes" : "NO");

    const Timed insert = timed(
        [&] {
            editor->setSelStart(0);
            editor->setSelLength(editor->textLength());
            editor->setSelText(replaced);
            document->LoadCs();
        },
        false);
    row("inserting the replaced text, coloured by class", insert);

    const double allowed = 2 * find.idle + insert.idle;
    std::printf("%-13s Replace All until idle %.3f s <= 2 x Find + insert = %.3f s\n",
                all.idle <= allowed ? "[met]" : "[not met]", all.idle, allowed);
    std::printf("%-13s Replace All until idle %.3f s <= 2 x Find = %.3f s\n",
                all.idle <= 2 * find.idle ? "[met]" : "[not met]", all.idle, 2 * find.idle);
    return count < 0 || outcome.replaced == count ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    loadColourTable();
    if (argc > 1 && QByteArrayView(argv[1]) == "--replace-all") {
        const int count = argc > 2 ? std::max(1, atoi(argv[2])) : 459348;
        return replaceAllRows(scriptWithAMatchPerLine(count), QStringLiteral("zebraword"),
                              QStringLiteral("zebra(word)"), count);
    }
    if (argc > 1 && QByteArrayView(argv[1]) == "--replace-script") {
        const int megabytes = argc > 2 ? std::max(1, atoi(argv[2])) : 100;
        return replaceAllRows(generateScript(qsizetype(megabytes) * 1000 * 1000),
                              QStringLiteral(" = "), QStringLiteral(" := "), -1);
    }
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 100;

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
    if (!showWindow(frame, 900, 700))
        return 1;
    frmDocument *document = frame.CreateDocumentWindow();
    QString reason;
    if (!loadScript(*document, path, &reason))
        return 1;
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
                std::printf("%s: Ctrl+F and Enter did not start a search (dialog shown: %d)\n",
                            c.name, int(dialog->isVisible()));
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
    std::printf("found at %d of %d characters\n", document->rtfText()->SelStart(),
                document->rtfText()->textLength());
    return 0;
}
