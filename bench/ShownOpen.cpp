// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShownOpen.h"
#include "BenchCases.h"

#include "EditorProbe.h"
#include "Stats.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The peak resident memory starts again from what is resident now.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Where this file can't be opened, nothing is reset and the peak read later covers the whole
    // life of the process.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Returns -1 when the status file or its VmHWM line is missing.
double peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line gives kilobytes: from "VmHWM:   2048 kB" the label is cut off, the first word left
    // is 2048, and the result is 2097152 bytes.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    return -1;
}

// User and system time of the whole process, all its threads together, so work done off the main
// thread counts as busy too.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Notes when an editor has first finished drawing (a paint that Scintilla abandons to
// start over does not count).
class PaintWatch
{
public:
    explicit PaintWatch(QsciScintillaBase &editor)
    {
        // m_context is the receiver, so the connection ends with this object and the lambda can't
        // run on a destroyed PaintWatch.
        QObject::connect(&editor, &QsciScintillaBase::SCN_PAINTED, &m_context, [this] {
            if (firstPaint == 0)
                firstPaint = now();
        });
    }
    // 0 means nothing drawn yet. It is set once and never cleared, so one watch times one first
    // paint.
    double firstPaint = 0;

private:
    QObject m_context;
};

} // namespace

// longestStall is only ever raised, so the caller must set it to a starting value first.
double runUntilIdle(double *longestStall)
{
    QTimer lateness;
    lateness.setTimerType(Qt::PreciseTimer);
    double expected = now() + 0.01;
    lateness.setInterval(10);
    QObject::connect(&lateness, &QTimer::timeout, [&] {
        const double t = now();
        *longestStall = std::max(*longestStall, t - expected);
        // The next tick is due 10 ms after this one really came, so a delay counts once. Due at
        // 0.010 s but run at 0.050 s, a tick records 40 ms and the next is due at 0.060 s.
        expected = t + 0.01;
    });
    lateness.start();
    // Sampled from a timer inside a blocking event loop, so the loop itself costs nothing.
    double windowStart = now(), windowCpu = cpuSeconds(), lastBusy = now();
    QEventLoop loop;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        // Judged against the time that really passed since the last sample, as a stalled loop
        // makes the window longer than 100 ms. In a window of exactly 100 ms, more than 2 ms of
        // CPU time is busy.
        const double t = now(), used = cpuSeconds() - windowCpu;
        // The two timers themselves cost well under this.
        if (used > 0.02 * (t - windowStart))
            lastBusy = t;
        else if (t - lastBusy > 0.5)
            loop.quit();
        // Both start afresh, so each sample judges its own window and an early burst of work
        // doesn't keep later ones busy.
        windowStart = t, windowCpu = cpuSeconds();
    });
    sampler.start(100);
    loop.exec();
    // The end of the last busy window, not the time the loop quit, so the half second of waiting
    // is not in the result. It is exact to about one sampling step of 100 ms.
    return lastBusy;
}

// A shown document window of the program's size, drawn once.
class ShownDocument
{
public:
    explicit ShownDocument(bool withoutAccessible = false)
    {
        showDocument(document);
        editor = document.rtfText();
        // Qt makes the accessible object when the window is shown; QScintilla's counts the
        // characters up to the caret on every screen update. Dropped here to measure that.
        if (withoutAccessible)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(
                QAccessible::queryAccessibleInterface(&EditorProbe::view(*editor))));
        // Made after the window is shown, so the paints of the empty document before this point
        // don't count as the first screen.
        watch = std::make_unique<PaintWatch>(EditorProbe::view(*editor));
    }
    // Opens path, coloured or not; returns the time until the first screen is drawn.
    double open(const QString &path, bool colour)
    {
        // Good for one call per object: firstPaint is not cleared, so a second open would not wait
        // for its own paint. The clock starts before the load, which makes reading the file part
        // of the result.
        const double start = now();
        // qFatal ends the process, so callers get no error to check.
        if (!editor->LoadFile(path))
            qFatal("cannot load %s", qPrintable(path));
        if (colour)
            document.LoadCs();
        // The paint notes its own time, so what else this turn of the loop handles after it does
        // not lengthen the first screen.
        while (watch->firstPaint == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The rest of that turn of the event loop and the next one: what runs just after
        // the first screen, before the stall timer of runUntilIdle starts.
        afterFirstScreen = now() - watch->firstPaint;
        const double turn = now();
        QCoreApplication::processEvents();
        // Keeps the longer of the two turns, not their sum, as each is a stall of its own.
        afterFirstScreen = std::max(afterFirstScreen, now() - turn);
        return watch->firstPaint - start;
    }
    double afterFirstScreen = 0;

    frmDocument document;
    RichTextBox *editor = nullptr;
    // Declared after document and so destroyed before it: the connection is gone before the editor
    // starts to go.
    std::unique_ptr<PaintWatch> watch;
};

ShownOpen timeShownOpen(const QString &path, bool withoutAccessible, bool withKeys)
{
    ShownOpen r;
    {
        // The inner block closes this window before the second open below, so the two never
        // compete for time.
        ShownDocument shown(withoutAccessible);
        // Comes after the window is made, so a higher peak while making it is left out; what is
        // still resident then counts.
        resetPeakMemory();
        const double start = now(), cpuStart = cpuSeconds();
        r.firstScreen = shown.open(path, true);
        // The start is from before the open, so loading, colouring and the first screen are all in
        // untilIdle.
        r.untilIdle = runUntilIdle(&r.longestStall) - start;
        r.peakBytes = peakResidentBytes();
        // Without keys the second open is skipped too, and all the key times stay 0.
        if (!withKeys) {
            r.longestStall = std::max(r.longestStall, shown.afterFirstScreen);
            r.cpu = cpuSeconds() - cpuStart;
            return r;
        }
        r.longestStall = std::max(r.longestStall, shown.afterFirstScreen);
        // Read after the idle wait, so it also holds the little CPU time used in the quiet half
        // second at the end.
        r.cpu = cpuSeconds() - cpuStart;
        shown.editor->setSelStart(shown.editor->textLength() / 2);
        double unused = 0;
        // The jump to the middle may cause scrolling and layout of its own. It is left to finish
        // and its stall thrown away, so the keys timed next don't pay for it.
        runUntilIdle(&unused);
        std::vector<double> own, drawn;
        typeKeys(shown.editor, QStringLiteral("x"), 20, &own, &drawn);
        r.middleKeyMedian = median(drawn), r.middleKeyP99 = percentile(drawn, 99);
    }
    // A fresh window and no wait for idle: these keys meet the work still going on after the first
    // screen.
    ShownDocument shown(withoutAccessible);
    shown.open(path, true);
    std::vector<double> own, idle;
    typeKeys(shown.editor, QStringLiteral("x"), 10, &own, &idle);
    r.keyOwnP99 = percentile(own, 99), r.keyUntilIdleP99 = percentile(idle, 99);
    return r;
}

ShownOpen timeBareScintilla(const QString &path, const std::array<char, 256> &styleOfByte)
{
    ShownOpen r;
    QsciScintillaBase editor;
    editor.resize(1000, 700);
    using B = QsciScintillaBase;
    editor.SendScintilla(B::SCI_SETCODEPAGE, B::SC_CP_UTF8);
    // With the container lexer Scintilla picks no styles itself; the text keeps those set below.
    editor.SendScintilla(B::SCI_SETLEXER, B::SCLEX_CONTAINER);
    editor.SendScintilla(B::SCI_SETWRAPMODE, B::SC_WRAP_WORD);
    editor.SendScintilla(B::SCI_SETLAYOUTCACHE, B::SC_CACHE_PAGE);
    editor.SendScintilla(B::SCI_SETPOSITIONCACHE, 65536);
    // Only styles 0 to 63 get this font and size, so the values in styleOfByte should stay below
    // 64.
    for (int style = 0; style < 64; ++style) {
        editor.SendScintilla(B::SCI_STYLESETFONT, style, "Courier New");
        editor.SendScintilla(B::SCI_STYLESETSIZE, style, 10);
        // A different colour for each style; the largest, 63 times the step, still fits in 24
        // bits.
        editor.SendScintilla(B::SCI_STYLESETFORE, style, long(style * 0x030507));
    }
    editor.show();
    QCoreApplication::processEvents();
    // As in ShownDocument, the watch starts once the empty editor has been shown and its events
    // handled.
    PaintWatch watch(editor);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    // Opening the file is outside the time, reading it inside.
    const double start = now(), cpuStart = cpuSeconds();
    const QByteArray bytes = file.readAll();
    editor.SendScintilla(B::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    std::vector<char> styles(size_t(bytes.size()));
    // Without the cast a byte such as 0xC3 could be a negative index where char is signed; as
    // unsigned it is 195, inside the table.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        styles[size_t(i)] = styleOfByte[static_cast<unsigned char>(bytes[i])];
    editor.SendScintilla(B::SCI_STARTSTYLING, 0L, 0xff);
    // One style byte for each text byte, so styles must be as long as the text.
    editor.SendScintilla(B::SCI_SETSTYLINGEX, styles.size(), styles.data());
    while (watch.firstPaint == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    r.firstScreen = watch.firstPaint - start;
    r.untilIdle = runUntilIdle(&r.longestStall) - start;
    r.cpu = cpuSeconds() - cpuStart;
    return r;
}

namespace {

// The time one move keeps the event loop busy: sent, then every event it caused handled.
double timeMove(const std::function<void()> &move)
{
    const double start = now();
    move();
    // Handles what is pending now, such as the repaint; work put off to a timer that is not yet
    // due is not in the time.
    QCoreApplication::processEvents();
    return now() - start;
}

// The moves run in order on one caret, each from where the last left it, so changing the order
// changes what is measured.
std::vector<std::pair<QString, double>> timeMoves(ShownDocument &shown)
{
    // k and modifiers are copied because the inner lambda runs after key has returned; shown is a
    // reference and outlives it.
    auto key = [&](int k, Qt::KeyboardModifiers modifiers) {
        return [&shown, k, modifiers] {
            QKeyEvent press(QEvent::KeyPress, k, modifiers);
            QApplication::sendEvent(shown.editor, &press);
            QKeyEvent release(QEvent::KeyRelease, k, modifiers);
            QApplication::sendEvent(shown.editor, &release);
        };
    };
    std::vector<std::pair<QString, double>> times;
    times.emplace_back(QStringLiteral("Up"), timeMove(key(Qt::Key_Up, Qt::NoModifier)));
    times.emplace_back(QStringLiteral("Page Up"), timeMove(key(Qt::Key_PageUp, Qt::NoModifier)));
    times.emplace_back(QStringLiteral("Ctrl+Home"),
                       timeMove(key(Qt::Key_Home, Qt::ControlModifier)));
    times.emplace_back(QStringLiteral("Ctrl+End"), timeMove(key(Qt::Key_End, Qt::ControlModifier)));
    times.emplace_back(QStringLiteral("click"), timeMove([&shown] {
                           // A scroll area gets its mouse events through the viewport, so the
                           // click goes there and its position is in viewport coordinates.
                           QWidget *view = EditorProbe::view(*shown.editor).viewport();
                           const QPointF at(view->width() / 3, view->height() / 2);
                           QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton,
                                             Qt::LeftButton, Qt::NoModifier);
                           QApplication::sendEvent(view, &press);
                           // The buttons still held after a release are none, unlike in the press
                           // above.
                           QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at),
                                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                           QApplication::sendEvent(view, &release);
                       }));
    // Word and paragraph moves and removals, from the place clicked.
    const std::pair<const char *, QKeyCombination> words[] = {
        {"Ctrl+Right", Qt::ControlModifier | Qt::Key_Right},
        {"Ctrl+Left", Qt::ControlModifier | Qt::Key_Left},
        {"Shift+Ctrl+Left", Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_Left},
        {"Shift+Ctrl+Right", Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_Right},
        {"Ctrl+Down", Qt::ControlModifier | Qt::Key_Down},
        {"Ctrl+Up", Qt::ControlModifier | Qt::Key_Up},
        {"Ctrl+Backspace", Qt::ControlModifier | Qt::Key_Backspace},
        {"Ctrl+Delete", Qt::ControlModifier | Qt::Key_Delete},
    };
    // The last two can remove text, so a second call on the same window may work on a slightly
    // shorter document.
    for (const auto &[name, combination] : words)
        times.emplace_back(QString::fromLatin1(name),
                           timeMove(key(combination.key(), combination.keyboardModifiers())));
    // 1: the word keys ran while lines still waited for Scintilla's wrap.
    times.emplace_back(QStringLiteral("(lines still waiting)"),
                       shown.editor->wrapPending() ? 1 : 0);
    // Read before the move, which turns the state round: a second call on the same window restores
    // what the first maximized, so the width changes in both.
    const bool maximized = shown.document.isMaximized();
    times.emplace_back(maximized ? QStringLiteral("restore") : QStringLiteral("maximize"),
                       timeMove([&] {
                           if (maximized)
                               shown.document.showNormal();
                           else
                               shown.document.showMaximized();
                       }));
    // The width changed: every line waits for the wrap again.
    times.emplace_back(QStringLiteral("then Up"), timeMove(key(Qt::Key_Up, Qt::NoModifier)));
    times.emplace_back(QStringLiteral("Page Down"), timeMove(key(Qt::Key_PageDown, Qt::NoModifier)));
    return times;
}

} // namespace

ShownMoves timeShownMoves(const QString &path, int runs, bool withoutAccessible)
{
    ShownMoves r;
    std::vector<double> plain, coloured;
    // Each window is a temporary, gone at the end of its line, so every open starts in a new one.
    // Plain and coloured take turns, so a slow drift of the machine touches both alike.
    for (int i = 0; i < runs; ++i) {
        plain.push_back(ShownDocument(withoutAccessible).open(path, false));
        coloured.push_back(ShownDocument(withoutAccessible).open(path, true));
    }
    r.plainFirstScreen = median(plain), r.colouredFirstScreen = median(coloured);
    ShownDocument shown(withoutAccessible);
    const double start = now();
    shown.open(path, true);
    r.during = timeMoves(shown);
    double unused = 0;
    // Includes the open and all the moves made meanwhile, so it is longer than an undisturbed open
    // would take.
    r.untilIdle = runUntilIdle(&unused) - start;
    // The same window, now idle, so the times can be set beside those in during.
    r.after = timeMoves(shown);
    return r;
}
