// SPDX-License-Identifier: GPL-3.0-or-later
// Long work on a document, in slices from the event loop: every way it ends (done, Esc,
// the progress window's Cancel, cancel(), closing the window that holds the document, the
// text changed from elsewhere) ends it once, with no step after the end, the pointer
// itself again and the document as editable as before; meanwhile the window answers, the
// pointer is busy, and locked work keeps the user's keys out of the text. One work runs on
// a document at a time.
#include "EditorProbe.h"
#include "documents/LongWork.h"
#include "editor/RichTextBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

Q_DECLARE_METATYPE(LongWork::Ending)

namespace {

// A window holding an editor, as a document window does.
struct Window
{
    std::unique_ptr<QWidget> frame = std::make_unique<QWidget>();
    RichTextBox *editor = new RichTextBox(frame.get());
    Window()
    {
        auto *layout = new QVBoxLayout(frame.get());
        layout->addWidget(editor);
        editor->setPlainContent(QStringLiteral("some text"));
        frame->resize(400, 300);
        frame->show();
    }
};

} // namespace

class TestLongWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<LongWork::Ending>(); }

    void endings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("readOnlyBefore");
        QTest::addColumn<int>("ending"); // LongWork::Ending
        const int done = int(LongWork::Ending::Done), cancelled = int(LongWork::Ending::Cancelled),
                  changed = int(LongWork::Ending::Changed);
        QTest::newRow("done") << "done" << false << false << done;
        QTest::newRow("done, locked") << "done" << true << false << done;
        QTest::newRow("done, locked, read-only before") << "done" << true << true << done;
        QTest::newRow("Esc") << "esc" << false << false << cancelled;
        QTest::newRow("Esc, locked") << "esc" << true << false << cancelled;
        QTest::newRow("cancel()") << "cancel" << true << false << cancelled;
        QTest::newRow("Cancel in the progress window") << "progress" << true << false << cancelled;
        QTest::newRow("the window closes") << "close" << true << false << cancelled;
        QTest::newRow("the document goes") << "delete" << true << false << cancelled;
        QTest::newRow("the text changed from elsewhere") << "change" << false << false << changed;
    }

    void endings()
    {
        QFETCH(QString, how);
        QFETCH(bool, locked);
        QFETCH(bool, readOnlyBefore);
        QFETCH(int, ending);

        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(window.frame.get()));
        RichTextBox *editor = window.editor;
        EditorProbe::view(*editor).setReadOnly(readOnlyBefore);
        LongWork work(*editor, QStringLiteral("Working..."),
                      locked ? LongWork::Edits::Locked : LongWork::Edits::Allowed);
        QSignalSpy ended(&work, &LongWork::finished);

        // Done after 40 steps a few milliseconds apart; otherwise it runs until stopped.
        int steps = 0;
        bool sawBusy = true, sawLock = true;
        work.start([&] {
            ++steps;
            const QCursor *cursor = QGuiApplication::overrideCursor();
            sawBusy = sawBusy && cursor && cursor->shape() == Qt::BusyCursor;
            QTest::qSleep(2);
            work.setProgress(steps, 1000);
            return how != QLatin1String("done") || steps < 40;
        });
        QVERIFY(work.isRunning());
        // Between the slices, the window answers and the user's edits are kept out.
        int ticks = 0;
        QPointer<QProgressDialog> shown;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            if (work.progressWindow())
                shown = work.progressWindow();
            if (work.isRunning()) {
                const QCursor *cursor = QGuiApplication::overrideCursor();
                sawBusy = sawBusy && cursor && cursor->shape() == Qt::BusyCursor;
                sawLock = sawLock && editor->editsLocked() == (locked || readOnlyBefore);
            }
        });
        ticker.start(0);
        QTRY_VERIFY(steps > 0 && ticks > 2);

        if (how == QLatin1String("esc")) {
            QTest::keyClick(editor, Qt::Key_Escape);
        } else if (how == QLatin1String("cancel")) {
            work.cancel();
        } else if (how == QLatin1String("progress")) {
            QTRY_VERIFY_WITH_TIMEOUT(work.progressWindow() && work.progressWindow()->isVisible(),
                                     10000);
            QVERIFY(work.progressWindow()->value() > 0);
            auto *button = work.progressWindow()->findChild<QPushButton *>();
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (how == QLatin1String("close")) {
            window.frame->close();
        } else if (how == QLatin1String("delete")) {
            window.frame.reset();
        } else if (how == QLatin1String("change")) {
            editor->setSelStart(0);
            editor->setSelText(QStringLiteral("typed "));
        }
        const int stepsAtTheEnd = steps;
        if (ended.isEmpty())
            QVERIFY(ended.wait(10000));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(int(ended.first().first().value<LongWork::Ending>()), ending);
        QVERIFY(!work.isRunning());
        if (how != QLatin1String("done"))
            QCOMPARE(steps, stepsAtTheEnd); // not one step after it was stopped
        else
            QCOMPARE(steps, 40);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(sawBusy);
        QVERIFY(sawLock);
        if (window.frame)
            QCOMPARE(editor->editsLocked(), readOnlyBefore);
        QVERIFY(!work.progressWindow());
        QTRY_VERIFY(!shown);
        QTest::qWait(20);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(steps, how == QLatin1String("done") ? 40 : stepsAtTheEnd);
    }

    // One work on a document at a time: a second one started meanwhile takes no step
    // until the first is over, then runs if the first was done and ends unstarted if it
    // was stopped; the document is as editable afterwards as before the first began.
    void oneWorkAtATime_data()
    {
        QTest::addColumn<bool>("firstDone");
        QTest::addColumn<bool>("secondLocked");
        QTest::addColumn<bool>("readOnlyBefore");
        for (bool done : {true, false})
            for (bool locked : {true, false})
                for (bool readOnly : {false, true})
                    QTest::addRow("the first %s, the second %s, %s before",
                                  done ? "done" : "stopped", locked ? "locked" : "not locked",
                                  readOnly ? "read-only" : "editable")
                        << done << locked << readOnly;
    }

    void oneWorkAtATime()
    {
        QFETCH(bool, firstDone);
        QFETCH(bool, secondLocked);
        QFETCH(bool, readOnlyBefore);
        Window window;
        RichTextBox *editor = window.editor;
        EditorProbe::view(*editor).setReadOnly(readOnlyBefore);
        LongWork first(*editor, QStringLiteral("One"), LongWork::Edits::Locked);
        LongWork second(*editor, QStringLiteral("Two"),
                        secondLocked ? LongWork::Edits::Locked : LongWork::Edits::Allowed);
        QSignalSpy secondEnded(&second, &LongWork::finished);
        int firstSteps = 0, secondSteps = 0, overlaps = 0;
        bool finishFirst = false;
        first.start([&] {
            ++firstSteps;
            overlaps += secondSteps > 0;
            return !finishFirst;
        });
        second.start([&] {
            ++secondSteps;
            overlaps += first.isRunning();
            QTest::qSleep(1);
            return secondSteps < 5;
        });
        QVERIFY(second.isRunning());
        QCOMPARE(LongWork::runningOn(editor), &first);
        QTRY_VERIFY(firstSteps > 3);
        QCOMPARE(secondSteps, 0);
        QVERIFY(editor->editsLocked());
        if (firstDone)
            finishFirst = true;
        else
            first.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(secondEnded.size(), 1, 10000);
        QCOMPARE(int(secondEnded.first().first().value<LongWork::Ending>()),
                 int(firstDone ? LongWork::Ending::Done : LongWork::Ending::Cancelled));
        QCOMPARE(secondSteps, firstDone ? 5 : 0);
        QCOMPARE(overlaps, 0);
        QVERIFY(!first.isRunning() && !second.isRunning());
        QCOMPARE(editor->editsLocked(), readOnlyBefore);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A work that waits for another can be stopped before it starts: it ends once, takes no
    // step, and the first runs on undisturbed.
    void waitingWorkStopped()
    {
        Window window;
        RichTextBox *editor = window.editor;
        LongWork first(*editor, QStringLiteral("One"), LongWork::Edits::Locked);
        LongWork second(*editor, QStringLiteral("Two"), LongWork::Edits::Locked);
        QSignalSpy firstEnded(&first, &LongWork::finished),
            secondEnded(&second, &LongWork::finished);
        int firstSteps = 0, secondSteps = 0;
        first.start([&] { return ++firstSteps < 20; });
        second.start([&] { return ++secondSteps < 5; });
        second.cancel();
        QCOMPARE(secondEnded.size(), 1);
        QCOMPARE(int(secondEnded.first().first().value<LongWork::Ending>()),
                 int(LongWork::Ending::Cancelled));
        QVERIFY(!second.isRunning());
        QVERIFY(firstEnded.wait(10000));
        QCOMPARE(int(firstEnded.first().first().value<LongWork::Ending>()),
                 int(LongWork::Ending::Done));
        QCOMPARE(firstSteps, 20);
        QTest::qWait(20);
        QCOMPARE(secondSteps, 0);
        QCOMPARE(secondEnded.size(), 1);
        QVERIFY(!editor->editsLocked());
    }

    // Locked work keeps what the user types out of the text; the step itself may edit it.
    void lockedWorkTakesNoTyping()
    {
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(window.frame.get()));
        RichTextBox *editor = window.editor;
        editor->setSelStart(0);
        LongWork work(*editor, QStringLiteral("Working..."), LongWork::Edits::Locked);
        QSignalSpy ended(&work, &LongWork::finished);
        int steps = 0;
        work.start([&] {
            if (++steps == 1)
                EditorProbe::view(*editor).SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 1UL,
                                                         "!");
            QTest::qSleep(1);
            return steps < 30;
        });
        QTRY_VERIFY(steps > 0);
        QTest::keyClicks(editor, QStringLiteral("abc"));
        QVERIFY(ended.wait(10000));
        QCOMPARE(int(ended.first().first().value<LongWork::Ending>()), int(LongWork::Ending::Done));
        QCOMPARE(editor->Text(), QStringLiteral("some text!"));
        QVERIFY(!editor->editsLocked());
    }

    // A key that would type into a locked document is kept out, and the progress window
    // says why at once, not a second later; keys that do not type leave it for later.
    void typingIntoLockedWorkSaysWhy_data()
    {
        QTest::addColumn<bool>("toTheView"); // where the keyboard's focus is, or the editor
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("says");
        QTest::newRow("a letter, in the view") << true << int(Qt::Key_A) << "a" << true;
        QTest::newRow("a letter, to the editor") << false << int(Qt::Key_A) << "a" << true;
        QTest::newRow("Enter") << true << int(Qt::Key_Return) << "\r" << true;
        QTest::newRow("Backspace") << true << int(Qt::Key_Backspace) << "\b" << true;
        QTest::newRow("an arrow") << true << int(Qt::Key_Left) << "" << false;
        QTest::newRow("a shortcut") << true << int(Qt::Key_S) << "\x13" << false;
    }

    void typingIntoLockedWorkSaysWhy()
    {
        QFETCH(bool, toTheView);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, says);
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(window.frame.get()));
        RichTextBox *editor = window.editor;
        LongWork work(*editor, QStringLiteral("Opening..."), LongWork::Edits::Locked);
        int steps = 0;
        work.start([&] { return ++steps > 0; });
        QTRY_VERIFY(steps > 0);
        QVERIFY(!work.progressWindow());
        QWidget *target = toTheView ? static_cast<QWidget *>(&EditorProbe::view(*editor)) : editor;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QCOMPARE(work.progressWindow() != nullptr, says);
        if (says) {
            QVERIFY(work.progressWindow()->isVisible());
            QCOMPARE(work.progressWindow()->labelText(), QStringLiteral("Opening..."));
        }
        QVERIFY(work.isRunning());
        QCOMPARE(editor->Text(), QStringLiteral("some text"));
        work.cancel();
    }
};

QTEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
