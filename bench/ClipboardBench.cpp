// SPDX-License-Identifier: GPL-3.0-or-later
// Copy, Cut and Paste of a whole huge coloured script, as a person does them: a shown main
// frame with the program's own clipboard service, the script opened and coloured, then
// Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V sent to the editor. Per key: its own work, the longest
// time the event loop did not run (a 1 ms timer notes how late each tick comes), when the
// busy cursor and a progress window were first seen, and the peak resident memory the key
// added (VmHWM, reset before each key, less VmRSS just before it). Each size runs in a
// child process of its own. Under X11 (QT_QPA_PLATFORM=xcb, e.g. in Xvfb) another program
// (xclip) also reads the copied text, timed until it has every byte.
//
//   tintpad_bench_clipboard                 10 and 100 MB (a child for Copy, Cut and Paste, one
//                                           for a Cut with nothing copied before it)
//   tintpad_bench_clipboard --sizes 1,10
//   tintpad_bench_clipboard --one-line MB   one line of MB (and the same without long runs of one
//                                           colour) vs short lines: open, a key at the end
#include "BenchCases.h"
#include "EditorProbe.h"
#include "PeakMemory.h"
#include "ScriptGenerator.h"
#include "Stats.h"
#include "documents/LongWork.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "services/QtShellServices.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qsizetype kMegabyte = 1000 * 1000;

// Sets VmHWM back to the current VmRSS (Linux 4.0 and later).
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// What one key cost, seen from the event loop.
struct KeyCost
{
    double own = 0;                            // until the key's work was over
    double longestStall = 0;                   // the longest gap between ticks of a 1 ms timer
    double stallEndedAt = 0;                   // seconds after the press
    double busyCursorAt = -1, progressAt = -1; // seconds after the press, -1 if never seen
    qint64 peakGrowth = 0;                     // bytes: VmHWM during the key less VmRSS before it
    qint64 peak = 0;                           // bytes: VmHWM during the key
};

// Sends a key to widget from inside the event loop and watches the loop until the key's
// work is over (the long work it started included) and 300 ms more have passed.
KeyCost press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    KeyCost cost;
    const qint64 rssBefore = procStatusBytes("VmRSS:");
    const bool reset = resetPeak();
    double start = 0, last = 0, done = 0;
    QTimer ticks;
    ticks.setInterval(1);
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double t = now();
        if (start > 0) {
            if (t - last > cost.longestStall)
                cost.longestStall = t - last, cost.stallEndedAt = t - start;
            if (cost.busyCursorAt < 0 && QGuiApplication::overrideCursor())
                cost.busyCursorAt = t - start;
            if (cost.progressAt < 0)
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                        cost.progressAt = t - start;
        }
        last = t;
    });
    ticks.start();
    bool pressed = false;
    const auto over = [&] {
        if (pressed && done == 0 && !LongWork::runningOn(qobject_cast<RichTextBox *>(widget))) {
            done = now();
            cost.own = done - start;
        }
    };
    QTimer::singleShot(20, [&] {
        start = last = now();
        QTest::keyClick(widget, key, modifiers);
        pressed = true;
        over();
    });
    while (done == 0 || now() - done < 0.3) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        over();
    }
    ticks.stop();
    const qint64 peak = procStatusBytes("VmHWM:");
    cost.peak = reset ? peak : -1;
    cost.peakGrowth =
        reset && rssBefore >= 0 && peak >= 0 ? std::max<qint64>(0, peak - rssBefore) : -1;
    return cost;
}

void report(const char *what, int mb, const KeyCost &c)
{
    std::printf("%-12s %4d MB  own %9s  longest stall %9s (ending at %8s)  busy cursor at %8s  "
                "progress at %8s  "
                "peak growth %7s  peak %7s (%.2fx the file)\n",
                what, mb, qPrintable(seconds(c.own)), qPrintable(seconds(c.longestStall)),
                qPrintable(seconds(c.stallEndedAt)), qPrintable(seconds(c.busyCursorAt)),
                qPrintable(seconds(c.progressAt)),
                qPrintable(c.peakGrowth < 0 ? QStringLiteral("?") : megabytes(c.peakGrowth)),
                qPrintable(c.peak < 0 ? QStringLiteral("?") : megabytes(c.peak)),
                double(c.peak) / double(qint64(mb) * kMegabyte));
    std::fflush(stdout);
}

QByteArray documentHash(RichTextBox &editor)
{
    const auto length = EditorProbe::view(editor).SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const char *bytes = reinterpret_cast<const char *>(
        EditorProbe::view(editor).SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QCryptographicHash::hash(QByteArrayView(bytes, qsizetype(length)),
                                    QCryptographicHash::Sha1);
}

// Another program reads the clipboard's text; seconds until it has all of it, and the
// longest stall of this program's event loop meanwhile.
void readFromAnotherProgram(int mb, const char *target, qint64 expected)
{
    QProcess reader;
    reader.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("xclip -o -selection clipboard -t %1 | wc -c").arg(QLatin1String(target))});
    const double start = now();
    double last = start, stall = 0;
    while (reader.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double t = now();
        stall = std::max(stall, t - last);
        last = t;
        if (t - start > 600)
            break;
    }
    const qint64 got = reader.readAllStandardOutput().trimmed().toLongLong();
    std::printf(
        "%-12s %4d MB  xclip -t %s has all %lld bytes after %s (expected %lld); longest stall %s\n",
        "X11 read", mb, target, static_cast<long long>(got), qPrintable(seconds(now() - start)),
        static_cast<long long>(expected), qPrintable(seconds(stall)));
    std::fflush(stdout);
}

// Shows frame and makes it active (the keys are its shortcuts, which work only then), with
// one new document in it; null when the frame never shows.
frmDocument *showActive(frmMain &frame)
{
    if (!showWindow(frame, 1000, 700))
        return nullptr;
    frame.activateWindow();
    if (!QTest::qWaitForWindowActive(&frame))
        std::printf("the frame did not become active\n");
    return frame.CreateDocumentWindow();
}

int runChild(const QString &path, int mb)
{
    frmMain frame(qtShellServices);
    frmDocument *document = showActive(frame);
    if (!document)
        return 1;
    RichTextBox *editor = document->rtfText();
    QString reason;
    const double openStart = now();
    if (!loadScript(*document, path, &reason))
        return 1;
    std::printf("%-12s %4d MB  LoadFile + LoadCs %s; VmRSS %s\n", "open", mb,
                qPrintable(seconds(now() - openStart)),
                qPrintable(megabytes(procStatusBytes("VmRSS:"))));
    QTest::qWait(1000);
    // Scintilla's idle wrap of the text just opened builds the view's state once (about 30 MB
    // at 100 MB), which would count in whichever key it falls in: the copy is measured on a
    // document that is in and wrapped.
    const double wrapStart = now();
    while (editor->wrapPending() && now() - wrapStart < 120)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("%-12s %4d MB  wrap through %s later; VmRSS %s\n", "wrapped", mb,
                qPrintable(seconds(now() - wrapStart)),
                qPrintable(megabytes(procStatusBytes("VmRSS:"))));
    const QByteArray before = documentHash(*editor);
    const int length = editor->textLength();

    report("Ctrl+A", mb, press(editor, Qt::Key_A, Qt::ControlModifier));
    report("Copy", mb, press(editor, Qt::Key_C, Qt::ControlModifier));
    // The markup is written when first asked for: by another program under X11 (the window
    // stalls while it is written), else here, by this program.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        readFromAnotherProgram(mb, "UTF8_STRING", -1);
    const qint64 rssBefore = procStatusBytes("VmRSS:");
    resetPeak();
    const double askStart = now();
    const qint64 markup =
        QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")).size();
    const double asked = now() - askStart;
    std::printf("%-12s %4d MB  %lld bytes of markup on the clipboard (%.2fx the file), written "
                "when asked in %s, peak growth %s\n",
                "markup", mb, static_cast<long long>(markup),
                double(markup) / double(QFile(path).size()), qPrintable(seconds(asked)),
                qPrintable(megabytes(procStatusBytes("VmHWM:") - rssBefore)));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        readFromAnotherProgram(mb, "UTF8_STRING", markup);
        readFromAnotherProgram(mb, "text/rtf", markup);
    }
    report("Cut", mb, press(editor, Qt::Key_X, Qt::ControlModifier));
    const bool emptied = editor->textLength() == 0;
    report("Paste", mb, press(editor, Qt::Key_V, Qt::ControlModifier));
    const bool sameText = editor->textLength() == length && documentHash(*editor) == before;
    // The colours: the pasted text's markup is the copied markup again.
    editor->setSelStart(0);
    editor->setSelLength(editor->textLength());
    const QByteArray copied =
        QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
    const bool sameLooks = editor->SelRTF().toLatin1() == copied;
    std::printf("%-12s %4d MB  cut emptied the document: %s; pasted text byte-exact: %s; colours "
                "exact: %s\n",
                "check", mb, emptied ? "yes" : "NO", sameText ? "yes" : "NO",
                sameLooks ? "yes" : "NO");
    report("Undo paste", mb, press(editor, Qt::Key_Z, Qt::ControlModifier));
    // Paste once more, into a new document: the text, its styles and its undo all new.
    frmDocument *second = frame.CreateDocumentWindow();
    QTest::qWait(200);
    report("Paste (new)", mb, press(second->rtfText(), Qt::Key_V, Qt::ControlModifier));
    std::printf("%-12s %4d MB  the new document holds the text: %s\n", "check", mb,
                second->rtfText()->textLength() == length &&
                        documentHash(*second->rtfText()) == before
                    ? "yes"
                    : "NO");
    return 0;
}

// Cut straight after opening, with nothing on the clipboard before it.
int runCutChild(const QString &path, int mb)
{
    frmMain frame(qtShellServices);
    frmDocument *document = showActive(frame);
    if (!document)
        return 1;
    RichTextBox *editor = document->rtfText();
    if (!loadScript(*document, path))
        return 1;
    QTest::qWait(1000);
    report("Ctrl+A", mb, press(editor, Qt::Key_A, Qt::ControlModifier));
    report("Cut (first)", mb, press(editor, Qt::Key_X, Qt::ControlModifier));
    report("Undo cut", mb, press(editor, Qt::Key_Z, Qt::ControlModifier));
    // Plain text from another program: the script's own bytes as text.
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        auto *data = new QMimeData;
        data->setData(QStringLiteral("text/plain"), file.readAll());
        QGuiApplication::clipboard()->setMimeData(data);
    }
    frmDocument *plain = frame.CreateDocumentWindow();
    QTest::qWait(200);
    report("Paste plain", mb, press(plain->rtfText(), Qt::Key_V, Qt::ControlModifier));
    std::printf("%-12s %4d MB  the plain text arrived whole: %s\n", "check", mb,
                plain->rtfText()->textLength() == editor->textLength() &&
                        documentHash(*plain->rtfText()) == documentHash(*editor)
                    ? "yes"
                    : "NO");
    return 0;
}

// A key typed at the end of a document: its own work and until every event it caused is
// handled. Median of 20.
void typeAtEnd(RichTextBox *editor, double *own, double *untilIdle)
{
    std::vector<double> owns, idles;
    editor->moveToEnd();
    typeKeys(editor, QStringLiteral("x"), 20, &owns, &idles, 3);
    *own = median(owns), *untilIdle = median(idles);
}

int runOneLine(int mb)
{
    QTemporaryDir dir;
    QByteArray lines = generateScript(mb * kMegabyte);
    QByteArray oneLine = lines;
    oneLine.replace("\r\n", "  ");
    // The same line with no run of one colour as long as 30 bytes (blanks and tabs made
    // ';'): Scintilla's position cache keeps the widths of shorter runs only.
    QByteArray shortRuns = oneLine;
    shortRuns.replace(' ', ';').replace('\t', ';');
    for (const auto &[name, bytes] :
         {std::pair{"short lines", lines}, std::pair{"one line", oneLine},
          std::pair{"short runs", shortRuns}}) {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".cs"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        file.close();
        frmDocument document;
        showDocument(document);
        RichTextBox *editor = document.rtfText();
        const double start = now();
        if (!loadScript(document, path))
            return 1;
        const double open = now() - start;
        QCoreApplication::processEvents();
        const double shown = now() - start;
        double own = 0, untilIdle = 0;
        typeAtEnd(editor, &own, &untilIdle);
        std::printf("%-12s %4d MB  open %9s  first events handled %9s  key at the end: own %9s, "
                    "until idle %9s\n",
                    name, mb, qPrintable(seconds(open)), qPrintable(seconds(shown)),
                    qPrintable(seconds(own)), qPrintable(seconds(untilIdle)));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    offscreenUnlessTold();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    loadColourTable(); // every child colours as the program does
    if (args.size() == 4 && args[1] == QLatin1String("--child"))
        return runChild(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("--cut-child"))
        return runCutChild(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("--one-line"))
        return runOneLine(std::max(1, args[2].toInt()));
    std::vector<int> sizes{10, 100};
    if (args.size() == 3 && args[1] == QLatin1String("--sizes")) {
        sizes.clear();
        for (const QString &part : args[2].split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (part.toInt() > 0)
                sizes.push_back(part.toInt());
    }
    QTemporaryDir dir;
    for (int mb : sizes) {
        const QString path = dir.filePath(QStringLiteral("script-%1mb.cs").arg(mb));
        {
            QFile file(path);
            const QByteArray script = generateScript(mb * kMegabyte);
            if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
                return 1;
        }
        for (const char *mode : {"--child", "--cut-child"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QLatin1String(mode), path, QString::number(mb)});
            if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
                child.exitCode() != 0) {
                std::fprintf(stderr, "the child %s for %d MB failed\n", mode, mb);
                return 1;
            }
        }
        QFile::remove(path);
    }
    return 0;
}
