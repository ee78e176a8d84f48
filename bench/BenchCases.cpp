// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchCases.h"

#include "Stats.h"
#include "colouring/ColourTable.h"
#include "colouring/GetColors.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

// Holds the steps the benches share: filling the colour table, opening a script in a document
// window, and timing loads, keystrokes and RTF transfers with now(). The colour table is filled
// once, before a script is coloured, since LoadCs runs on documents created afterwards. loadScript
// hands a failed load back to its caller, while openShown and the timing functions that load a
// file end the process through qFatal, so no figures come from a missing script.
void loadColourTable()
{
    QStringList lines;
    ColourTableError error;
    if (!readColourTableLines(QStringLiteral(TINTPAD_BENCH_COLOURS), &lines, &error))
        qFatal("%s", qPrintable(error.message()));
    GetColors::fillFrom(lines);
}

double timeLoad(const QString &path, bool colour)
{
    frmDocument document;
    document.resize(1000, 700);
    // The clock starts after the window is built and sized, and is read before it is destroyed, so
    // neither is counted.
    const double start = now();
    if (!document.rtfText()->LoadFile(path))
        qFatal("cannot load %s", qPrintable(path));
    if (colour)
        document.LoadCs();
    return now() - start;
}

void settle()
{
    // Handling one event can post others, so one pass may not be enough; five is a fixed bound,
    // not a wait for idle.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void showDocument(frmDocument &document)
{
    document.resize(1000, 700);
    document.show();
    QCoreApplication::processEvents();
}

bool loadScript(frmDocument &document, const QString &path, QString *reason)
{
    if (!document.rtfText()->LoadFile(path, reason))
        return false;
    document.LoadCs();
    return true;
}

RichTextBox *openShown(frmDocument &document, const QString &path)
{
    showDocument(document);
    if (!loadScript(document, path))
        qFatal("cannot load %s", qPrintable(path));
    RichTextBox *editor = document.rtfText();
    editor->setFocus();
    return editor;
}

void typeKeys(QWidget *editor, const QString &keys, int count, std::vector<double> *own,
              std::vector<double> *untilIdle, int turns)
{
    own->reserve(own->size() + size_t(count));
    untilIdle->reserve(untilIdle->size() + size_t(count));
    for (int i = 0; i < count; ++i) {
        // The characters wrap round: with the 36 in kKeys, key 35 is the Return and key 36 is "a"
        // again. keys must not be empty when count is above 0, as the remainder divides by its
        // size.
        const QChar c = keys.at(i % keys.size());
        const int key = c == QLatin1Char('\r')   ? Qt::Key_Return
                        : c == QLatin1Char('\t') ? Qt::Key_Tab
                                                 : 0;
        const double start = now();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        // Taken before the release is sent; the second figure shares the same start, so it also
        // includes the release and the event turns.
        own->push_back(now() - start);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &release);
        for (int k = 0; k < turns; ++k)
            QCoreApplication::processEvents();
        untilIdle->push_back(now() - start);
    }
}

namespace {

// One of each class, blanks, a tab and a line break, cycled.
const QString kKeys = QStringLiteral("a/b;c(d)e:f{g}h[i]j=k+l-m%n$o!p q\tr\r");

} // namespace

KeyTimes timeTyping(const QString &path, int keysPerPlace)
{
    frmDocument document;
    RichTextBox *editor = openShown(document, path);
    settle();

    KeyTimes result;
    editor->setSelStart(editor->textLength());
    settle();
    typeKeys(editor, kKeys, keysPerPlace, &result.atEnd, &result.atEndUntilIdle);
    // The length is read again because the first round of typing has changed the text.
    editor->setSelStart(editor->textLength() / 2);
    settle();
    typeKeys(editor, kKeys, keysPerPlace, &result.inMiddle, &result.inMiddleUntilIdle);
    return result;
}

RtfTimes timeRtf(const QString &path, int runs)
{
    RtfTimes result;
    frmDocument document;
    RichTextBox *source = document.rtfText();
    if (!loadScript(document, path))
        qFatal("cannot load %s", qPrintable(path));
    QString markup;
    for (int i = 0; i < runs; ++i) {
        // Selecting comes before the clock starts, so only SelRTF is timed.
        source->setSelStart(0);
        source->setSelLength(source->textLength());
        const double start = now();
        markup = source->SelRTF();
        result.read.push_back(now() - start);
    }
    result.markupChars = markup.size();
    for (int i = 0; i < runs; ++i) {
        // A new editor for each run keeps earlier text and undo history out of the timing.
        RichTextBox target;
        const double start = now();
        target.setSelRTF(markup);
        result.write.push_back(now() - start);
        // Compared once, after the clock has been read; with runs at 0 the flag keeps its default
        // of true.
        if (i == 0)
            result.roundTripped = target.Text() == source->Text();
    }
    return result;
}

void offscreenUnlessTold()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool showWindow(QWidget &window, int width, int height)
{
    window.resize(width, height);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}
