// SPDX-License-Identifier: GPL-3.0-or-later
// The box around the editor's view: input given to the box is the view's, once; focus and
// the save point are the view's; edit groups make one step to undo, nested or not.
#include "EditorProbe.h"
#include "KeyInput.h"
#include "editor/EditGroup.h"
#include "editor/RichTextBox.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Counts the key presses that reach a widget, for input the editor left unanswered.
class KeyCounter : public QObject
{
public:
    int presses = 0;

protected:
    // Installed on the parent window, it sees a press only when Qt passes on one that the editor
    // ignored.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        // False lets the event go on to the window, so counting changes nothing.
        return false;
    }
};

} // namespace

class TestEditorBox : public QObject
{
    Q_OBJECT

private slots:
    void inputGoesToTheViewOnce_data()
    {
        QTest::addColumn<bool>("toBox");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        // Presses expected at the parent window: 0 when the editor takes the key, 1 when it
        // ignores it. A 2 would mean the box and its view each passed the same press up.
        QTest::addColumn<int>("heardAbove");
        QTest::newRow("typed, to the box") << true << int(Qt::Key_X) << "x" << 0;
        QTest::newRow("typed, to the view") << false << int(Qt::Key_X) << "x" << 0;
        QTest::newRow("unanswered, to the box") << true << int(Qt::Key_F5) << "" << 1;
        QTest::newRow("unanswered, to the view") << false << int(Qt::Key_F5) << "" << 1;
    }
    void inputGoesToTheViewOnce()
    {
        QFETCH(bool, toBox);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, heardAbove);
        QWidget window;
        auto *box = new RichTextBox(&window);
        KeyCounter counter;
        window.installEventFilter(&counter);
        QWidget *target = toBox ? static_cast<QWidget *>(box) : &EditorProbe::view(*box);
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(box->Text(), text);
        QCOMPARE(counter.presses, heardAbove);
    }

    void inputMethodTextSentToTheBoxIsTyped()
    {
        RichTextBox box;
        QSignalSpy typed(&box, &RichTextBox::KeyPress);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("é;"));
        QApplication::sendEvent(&box, &commit);
        QCOMPARE(box.Text(), QStringLiteral("é;"));
        // One KeyPress for each character committed, not for each byte: "é;" is three bytes in
        // UTF-8 but gives two signals.
        QCOMPARE(typed.count(), 2);
    }

    void focusIsTheViews()
    {
        QWidget window;
        auto *box = new RichTextBox(&window);
        window.show();
        window.activateWindow();
        // Qt moves the keyboard focus only within the active window, so setFocus() has to wait for
        // this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), &EditorProbe::view(*box));
        QVERIFY(box->hasFocus());
        // A size given while hidden is the view's at once.
        window.hide();
        QVERIFY(box->Move(0, 0, 4500, 3000));
        // Qt holds back a hidden widget's resize event until it is shown, so a view sized from
        // that event alone would still have its old size here.
        QCOMPARE(EditorProbe::view(*box).size(), box->size());
    }

    void savePointIsTold()
    {
        RichTextBox box;
        box.setPlainContent(QStringLiteral("ab"));
        QVERIFY(!box.isModified());
        // Connected after the content is set, so that notices from the setup are not counted.
        QSignalSpy told(&box, &RichTextBox::modifiedChanged);
        box.moveToEnd();
        QTest::keyClick(&box, Qt::Key_C);
        QVERIFY(box.isModified());
        box.setSaved();
        QVERIFY(!box.isModified());
        // The save point is at "abc", so going back to "ab" leaves it and the box counts as
        // modified again, although "ab" is what was first loaded.
        box.undo();
        QVERIFY(box.isModified());
        QCOMPARE(box.Text(), QStringLiteral("ab"));
        QCOMPARE(told.count(), 3);
        QCOMPARE(told.at(0).at(0).toBool(), true);
        QCOMPARE(told.at(1).at(0).toBool(), false);
        QCOMPARE(told.at(2).at(0).toBool(), true);
    }

    void groupIsOneStepToUndo_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("one group") << false;
        QTest::newRow("a group inside another") << true;
    }
    void groupIsOneStepToUndo()
    {
        QFETCH(bool, nested);
        RichTextBox box;
        box.setPlainContent(QStringLiteral("start"));
        box.moveToEnd();
        // Typed before the group opens, so the single undo at the end must leave " x" in place.
        keyinput::typeText(&box, QStringLiteral(" x"));
        {
            const EditGroup outer(box);
            box.setSelText(QStringLiteral(" one"));
            {
                // The pointer makes the inner group optional while still ending it with this
                // block, before the outer one.
                std::unique_ptr<EditGroup> inner;
                if (nested)
                    inner = std::make_unique<EditGroup>(box);
                box.setSelStart(0);
                box.setSelText(QStringLiteral("two "));
            }
            // With the inner group closed, the outer must still be open: otherwise " three" would
            // be a step of its own and one undo would stop at "two start x one".
            box.moveToEnd();
            box.setSelText(QStringLiteral(" three"));
        }
        QCOMPARE(box.Text(), QStringLiteral("two start x one three"));
        box.undo();
        QCOMPARE(box.Text(), QStringLiteral("start x"));
    }
};

QTEST_MAIN(TestEditorBox)
#include "tst_editorbox.moc"
