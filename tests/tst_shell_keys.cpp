// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's keys for its documents (Ctrl+F4, Ctrl+F6, Ctrl+Tab) and the Window list
// bringing back a minimized document, driven by key presses on a shown frame.
#include "FrameFixture.h"
#include "shell/MainMenus.h"
#include "shell/WindowListMenu.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using frametest::editorOf;
using frametest::FrameFixture;

// Sends key presses to a shown frame and checks which document ends up active, closed, saved or
// restored. Each test calls open() and takes its documents from windows(), both supplied by the
// FrameFixture base, then sends keys mostly to whichever widget has the focus, so the frame has to
// catch its shortcuts while an editor is being typed in. Answers to questions and file dialogs are
// put into the fakes before the key that needs them. cleanup() closes the frame, so each test or
// data row opens its own.
class ShellKeysTest : public QObject, FrameFixture
{
    Q_OBJECT

private:
    // Counts in windows() order, the order the tests index by; -1 when the active window is not in
    // that list.
    int activeIndex() const { return int(windows().indexOf(frame->mdiArea()->activeSubWindow())); }

private slots:
    void cleanup() { close(); }

    void ctrlF4ClosesTheActiveDocument_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<MessageBox::Button>>("picks");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("closes");
        using B = MessageBox::Button;
        QTest::newRow("nothing typed: closes without a question")
            << "" << QList<B>{} << false << true;
        QTest::newRow("typed, Discard") << "unsaved" << QList<B>{B::Discard} << true << true;
        QTest::newRow("typed, Cancel keeps it")
            << "unsaved" << QList<B>{B::Cancel} << true << false;
        // No button is queued here, yet the question is expected: leaving it unanswered has to
        // keep the document, just as Cancel does.
        QTest::newRow("typed, Escape keeps it") << "unsaved" << QList<B>{} << true << false;
    }
    void ctrlF4ClosesTheActiveDocument()
    {
        QFETCH(QString, typed);
        QFETCH(QList<MessageBox::Button>, picks);
        QFETCH(bool, asks);
        QFETCH(bool, closes);
        QVERIFY(open(3, Show::Active));
        // The third document is the active one after open(3), which is why the expected question
        // names Document 3.
        QMdiSubWindow *active = windows().at(2);
        QTest::keyClicks(editorOf(active), typed);
        fakes.messageBox->picks = picks;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(windows().size(), closes ? 2 : 3);
        // After a close the pointer may dangle, so it is only compared as an address here; the
        // text check that follows it runs only when the document stayed.
        QCOMPARE(windows().contains(active), !closes);
        QCOMPARE(fakes.messages.choices,
                 asks ? QStringList{"Save changes to Document 3?"} : QStringList{});
        if (!closes)
            QCOMPARE(editorOf(active)->Text(), typed);
        QVERIFY(fakes.messages.texts.isEmpty());
    }

    void switchingKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("order"); // active document after each press
        const int ctrl = int(Qt::ControlModifier),
                  ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        // The test starts on index 2, so going forward wraps at once: 2 to 0, then 1, then 2.
        QTest::newRow("Ctrl+F6") << int(Qt::Key_F6) << ctrl << QList<int>{0, 1, 2};
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << QList<int>{0, 1, 2};
        // Qt reports Tab with Shift held as Key_Backtab, so this row sends that key. Going
        // backward from 2 gives 1, then 0, then wraps to 2.
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << ctrlShift << QList<int>{1, 0, 2};
        QTest::newRow("Ctrl+Shift+F6") << int(Qt::Key_F6) << ctrlShift << QList<int>{1, 0, 2};
    }

    void switchingKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, order);
        QVERIFY(open(3, Show::Active));
        QCOMPARE(activeIndex(), 2);
        // One text serves for all three documents, because nothing was typed into them and they
        // start alike.
        const QString before = editorOf(windows().at(2))->Text();
        for (int expected : order) {
            // The focus widget is asked for again on each round, so a switch that left the focus
            // behind would send the next key to the wrong editor.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                            Qt::KeyboardModifiers(modifiers));
            QCOMPARE(activeIndex(), expected);
        }
        // No tab went into a document on the way.
        for (QMdiSubWindow *window : windows())
            QCOMPARE(editorOf(window)->Text(), before);
    }

    // Ctrl+S from the editor is File > Save: a new document asks for a name, a document
    // with a file is written back to it without a question.
    void ctrlSSaves_data()
    {
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<QStringList>("dialogs");
        QTest::newRow("new document") << false << QStringList{"Save"};
        QTest::newRow("opened file") << true << QStringList{};
    }

    void ctrlSSaves()
    {
        QFETCH(bool, hasFile);
        QFETCH(QStringList, dialogs);
        // Neither row creates the file in this folder beforehand, so being able to open it later
        // proves that the save wrote it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.cs"));
        QVERIFY(open(1, Show::Active));
        RichTextBox *editor = editorOf(windows().at(0));
        // A path as caption makes the document count as one with a file; otherwise the fake dialog
        // is given the name to choose.
        if (hasFile)
            qobject_cast<frmDocument *>(windows().at(0)->widget())->setCaption(path);
        else
            fakes.dialog->answers = QStringList{path};
        QTest::keyClicks(editor, "x=1;");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fakes.dialog->kinds(), dialogs);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("x=1;"));
        // The key typed nothing.
        QCOMPARE(editor->Text(), QStringLiteral("x=1;"));
        QVERIFY(fakes.messages.texts.isEmpty());
    }

    // Choosing a minimized document from the Window menu (Alt+W, then its number) restores
    // it, and what is typed next goes into it.
    void windowListRestoresAMinimizedDocument()
    {
        QVERIFY(open(2, Show::Active));
        QMdiSubWindow *first = windows().at(0);
        first->showMinimized();
        // The second document is made active and focused, so that "typed" would land in it if the
        // menu choice did not move the focus; the last check looks for exactly that.
        frame->mdiArea()->setActiveSubWindow(windows().at(1));
        editorOf(windows().at(1))->setFocus();
        QTest::keyClick(frame.get(), Qt::Key_W, Qt::AltModifier);
        QMenu *menu = frame->menus().mnuWindow;
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_1);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(!first->isMinimized());
        QCOMPARE(frame->mdiArea()->activeSubWindow(), first);
        QTest::keyClicks(QApplication::focusWidget(), "typed");
        QCOMPARE(editorOf(first)->Text(), QStringLiteral("typed"));
        QCOMPARE(editorOf(windows().at(1))->Text(), QString());
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a source file
// instead of a header.
QTEST_MAIN(ShellKeysTest)
#include "tst_shell_keys.moc"
