// SPDX-License-Identifier: GPL-3.0-or-later
// Undo of a huge removal, through key presses on a shown document window holding a
// coloured script: the time of Ctrl+A and Delete, of Ctrl+Z and of Ctrl+Y, and the bytes
// held for the removed text's looks, per size. Right after opening, the styles of text not
// yet shown still wait to be written ("waiting"), and the removal writes them as it reads
// them; "written" first colours the whole text a second time, which writes every style.
//
//   tintpad_bench_undo              10 MB, three runs
//   tintpad_bench_undo --sizes 1,10,100 --runs 5
#include "BenchCases.h"
#include "ScriptGenerator.h"
#include "Stats.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qsizetype kMegabyte = 1000 * 1000;

// Seconds until the key's press event returns, then until everything it caused is done.
double press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const double start = now();
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &up);
    settle();
    return now() - start;
}

bool same(const FormatRuns &a, const FormatRuns &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const FormatRun &x, const FormatRun &y) {
                          return x.text == y.text && x.format == y.format;
                      });
}

struct Run
{
    double remove = 0, undo = 0, redo = 0;
    qsizetype characters = 0;
    std::size_t held = 0; // after the removal
    bool restored = false;
};

Run runOnce(const QString &path, bool written)
{
    frmDocument document;
    RichTextBox *editor = openShown(document, path);
    if (written)
        document.LoadCs();
    settle();
    const FormatRuns head = editor->runs(0, 200);
    const FormatRuns tail = editor->runs(editor->textLength() - 200, editor->textLength());

    Run run;
    run.characters = editor->textLength();
    press(editor, Qt::Key_A, Qt::ControlModifier);
    run.remove = press(editor, Qt::Key_Delete, Qt::NoModifier);
    run.held = editor->undoLooksBytes();
    run.undo = press(editor, Qt::Key_Z, Qt::ControlModifier);
    run.restored = editor->textLength() == run.characters && same(editor->runs(0, 200), head) &&
                   same(editor->runs(run.characters - 200, run.characters), tail);
    run.redo = press(editor, Qt::Key_Y, Qt::ControlModifier);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    std::vector<int> sizes{10};
    int runs = 3;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &s : args[i + 1].split(u','))
                sizes.push_back(s.toInt());
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        }
    }
    loadColourTable();
    QTemporaryDir dir;
    std::printf("%6s %8s %10s %10s %10s %10s %12s %10s %s\n", "MB", "styles", "delete s", "undo s",
                "redo s", "undo/del", "looks bytes", "bytes/char", "restored");
    for (int mb : sizes) {
        const QString path = dir.filePath(QStringLiteral("undo-%1.cs").arg(mb));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(generateScript(mb * kMegabyte)) < 0)
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        for (bool written : {false, true}) {
            std::vector<double> remove, undo, redo;
            Run last;
            bool restored = true;
            for (int r = 0; r < runs; ++r) {
                last = runOnce(path, written);
                remove.push_back(last.remove);
                undo.push_back(last.undo);
                redo.push_back(last.redo);
                restored = restored && last.restored;
            }
            const double d = median(remove), u = median(undo);
            std::printf("%6d %8s %10.3f %10.3f %10.3f %10.2f %12zu %10.3f %s\n", mb,
                        written ? "written" : "waiting", d, u, median(redo), u / d, last.held,
                        double(last.held) / double(last.characters), restored ? "yes" : "NO");
        }
    }
    return 0;
}
