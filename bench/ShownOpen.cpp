// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShownOpen.h"

#include "Stats.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Notes the first paint of a widget.
class PaintWatch : public QObject
{
public:
    double firstPaint = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && firstPaint == 0)
            firstPaint = now();
        return false;
    }
};

// Runs the event loop until the process has used under 2% of a core for half a second;
// returns the time its last busy stretch ended. Meanwhile a 10 ms timer keeps the longest
// lateness it saw.
double runUntilIdle(double *longestStall)
{
    QTimer lateness;
    lateness.setTimerType(Qt::PreciseTimer);
    double expected = now() + 0.01;
    lateness.setInterval(10);
    QObject::connect(&lateness, &QTimer::timeout, [&] {
        const double t = now();
        *longestStall = std::max(*longestStall, t - expected);
        expected = t + 0.01;
    });
    lateness.start();
    // Sampled from a timer inside a blocking event loop, so the loop itself costs nothing.
    double windowStart = now(), windowCpu = cpuSeconds(), lastBusy = now();
    QEventLoop loop;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double t = now(), used = cpuSeconds() - windowCpu;
        // The two timers themselves cost well under this.
        if (used > 0.02 * (t - windowStart))
            lastBusy = t;
        else if (t - lastBusy > 0.5)
            loop.quit();
        windowStart = t, windowCpu = cpuSeconds();
    });
    sampler.start(100);
    loop.exec();
    return lastBusy;
}

void typeTen(QWidget *editor, std::vector<double> *own, std::vector<double> *untilIdle)
{
    for (int i = 0; i < 10; ++i) {
        const double start = now();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(editor, &press);
        own->push_back(now() - start);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(editor, &release);
        QCoreApplication::processEvents();
        untilIdle->push_back(now() - start);
    }
}

} // namespace

ShownOpen timeShownOpen(const QString &path)
{
    ShownOpen r;
    frmDocument document;
    document.resize(1000, 700);
    document.show();
    QCoreApplication::processEvents();
    RichTextBox *editor = document.rtfText();
    PaintWatch watch;
    editor->viewport()->installEventFilter(&watch);
    const double start = now(), cpuStart = cpuSeconds();
    if (!editor->LoadFile(path))
        qFatal("cannot load %s", qPrintable(path));
    document.LoadCs();
    while (watch.firstPaint == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    r.firstScreen = watch.firstPaint - start;
    std::vector<double> own, idle;
    typeTen(editor, &own, &idle);
    r.keyOwnP99 = percentile(own, 99), r.keyUntilIdleP99 = percentile(idle, 99);
    r.untilIdle = runUntilIdle(&r.longestStall) - start;
    r.cpu = cpuSeconds() - cpuStart;
    return r;
}

ShownOpen timeBareScintilla(const QString &path, const std::array<char, 256> &styleOfByte)
{
    ShownOpen r;
    QsciScintillaBase editor;
    editor.resize(1000, 700);
    using B = QsciScintillaBase;
    editor.SendScintilla(B::SCI_SETCODEPAGE, B::SC_CP_UTF8);
    editor.SendScintilla(B::SCI_SETLEXER, B::SCLEX_CONTAINER);
    editor.SendScintilla(B::SCI_SETWRAPMODE, B::SC_WRAP_WORD);
    editor.SendScintilla(B::SCI_SETLAYOUTCACHE, B::SC_CACHE_PAGE);
    for (int style = 0; style < 64; ++style) {
        editor.SendScintilla(B::SCI_STYLESETFONT, style, "Courier New");
        editor.SendScintilla(B::SCI_STYLESETSIZE, style, 10);
        editor.SendScintilla(B::SCI_STYLESETFORE, style, long(style * 0x030507));
    }
    editor.show();
    QCoreApplication::processEvents();
    PaintWatch watch;
    editor.viewport()->installEventFilter(&watch);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const double start = now(), cpuStart = cpuSeconds();
    const QByteArray bytes = file.readAll();
    editor.SendScintilla(B::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    std::vector<char> styles(size_t(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i)
        styles[size_t(i)] = styleOfByte[static_cast<unsigned char>(bytes[i])];
    editor.SendScintilla(B::SCI_STARTSTYLING, 0L, 0xff);
    editor.SendScintilla(B::SCI_SETSTYLINGEX, styles.size(), styles.data());
    while (watch.firstPaint == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    r.firstScreen = watch.firstPaint - start;
    r.untilIdle = runUntilIdle(&r.longestStall) - start;
    r.cpu = cpuSeconds() - cpuStart;
    return r;
}
