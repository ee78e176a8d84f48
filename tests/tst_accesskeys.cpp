// SPDX-License-Identifier: GPL-3.0-or-later
// Access keys: within each menu, the menu bar and each dialog of the program as it is
// shown, no two captions share an Alt key, or Alt+key would go to one of them by turns.
#include "Fakes.h"
#include "documents/FindCommands.h"
#include "documents/frmFind.h"
#include "services/MessageBox.h"
#include "services/QtCommonDialog.h"
#include "shell/MainMenus.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Caption by access key; a second caption on a key is a clash, reported as "a / b".
class Keys
{
public:
    // Files a caption under its access key, the letter after the ampersand. The first caption
    // keeps the key and later ones are reported against it: "&Find" and then "&File" give the
    // clash "Alt+F: &Find / &File".
    void add(const QString &caption)
    {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        // A caption without an access key cannot clash and is not counted.
        if (key.isEmpty())
            return;
        const QString name = key.toString(QKeySequence::PortableText);
        if (m_owner.contains(name))
            m_clashes << QStringLiteral("%1: %2 / %3").arg(name, m_owner.value(name), caption);
        else
            m_owner.insert(name, caption);
    }
    // Counts distinct keys, not captions, so two captions that clash add one. Tests compare it
    // with a number to make sure that there was something to check.
    int count() const { return int(m_owner.size()); }
    QStringList clashes() const { return m_clashes; }

private:
    QHash<QString, QString> m_owner;
    QStringList m_clashes;
};

// What a person sees at one time in the window: the widgets shown, the current page of
// each tab widget only.
Keys keysOf(QWidget *window)
{
    Keys keys;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Asks whether the widget would show if the window did, which leaves out the widgets on
        // tab pages other than the current one.
        if (!widget->isVisibleTo(window))
            continue;
        // A tab bar paints its captions itself and has no child widget for each, so its tabs are
        // read by index. All tab captions count at once, whichever page is current.
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            keys.add(button->text());
        else if (auto *label = qobject_cast<QLabel *>(widget))
            keys.add(label->text());
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            keys.add(group->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                keys.add(tabs->tabText(i));
    }
    return keys;
}

// Every page of every tab widget in turn, since a page's keys work while it is shown.
QStringList clashesOnEveryPage(QWidget *window)
{
    // Starts with the window as it stands, so a window without tab widgets gets its answer here.
    QStringList clashes = keysOf(window).clashes();
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisibleTo(window))
            continue;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // The whole window is read again for each page, because a key on the page can also
            // clash with one outside it. A clash already listed is not added twice.
            for (const QString &clash : keysOf(window).clashes())
                if (!clashes.contains(clash))
                    clashes << clash;
        }
        // Puts the page back, so that a later count sees the window as it was opened.
        tabs->setCurrentIndex(current);
    }
    return clashes;
}

// Runs show() and hands the modal dialog it opens to look once it is on screen; the
// look closes it.
template <typename Dialog>
void withDialog(const std::function<void()> &show, const std::function<void(Dialog *)> &look)
{
    // show() blocks in the dialog's event loop, so the dialog has to be reached from a timer that
    // is already running when show() is called.
    QTimer poll;
    poll.setInterval(20);
    bool done = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || done || !dialog->isVisible())
            return;
        // Set before the look, which may itself process events; a tick arriving then returns early
        // and does not look a second time.
        done = true;
        look(dialog);
        dialog->reject();
    });
    poll.start();
    show();
    // A failure here leaves just this helper and not the calling test. Callers therefore start
    // their clash list with "not looked at", which makes their own check fail as well.
    QVERIFY(done);
}

} // namespace

// Collects the captions of one menu or window at a time into Keys and expects no clashes, mostly
// with a minimum count so that an empty collection does not pass. Modeless windows are read
// directly; modal ones are read from a timer while the call that opened them is still waiting.
class AccessKeysTest : public QObject
{
    Q_OBJECT

private:
    Fakes m_fakes;

    // Returns null if the frame is not exposed in time, since QVERIFY cannot be used in a function
    // that returns a value. Each caller checks the pointer first.
    std::unique_ptr<frmMain> shownFrame()
    {
        auto frame = std::make_unique<frmMain>(m_fakes.factory());
        frame->resize(800, 600);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get()))
            return nullptr;
        return frame;
    }

private slots:
    void menus()
    {
        auto frame = shownFrame();
        QVERIFY(frame);
        // Two documents, so the window list is in the Window menu too.
        frame->CreateDocumentWindow();
        frame->CreateDocumentWindow();
        // Menu titles and menu entries are collected apart: an entry's key acts while its menu is
        // open, so it may repeat the key of a title.
        Keys titles;
        for (QAction *top : frame->menuBar()->actions()) {
            titles.add(top->text());
            QMenu *menu = top->menu();
            QVERIFY(menu);
            // Qt emits this just before a menu pops up. Emitting it by hand runs the connected
            // handlers without opening the menu, and must come before the entries are read.
            emit menu->aboutToShow();
            Keys entries;
            // Looks at this menu's own entries; a submenu counts by its title, not by what is
            // inside it.
            for (QAction *entry : menu->actions())
                if (entry->isVisible() && !entry->isSeparator())
                    entries.add(entry->text());
            QVERIFY2(entries.clashes().isEmpty(),
                     qPrintable(menu->objectName() + QStringLiteral(": ") +
                                entries.clashes().join(QStringLiteral("; "))));
            QVERIFY(entries.count() > 0);
        }
        QVERIFY2(titles.clashes().isEmpty(),
                 qPrintable(titles.clashes().join(QStringLiteral("; "))));
        // Counts keys, and the check above has ruled out clashes, so this means six titles that
        // each have a key of their own.
        QCOMPARE(titles.count(), 6);
    }

    void findDialog_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("Find") << false;
        QTest::newRow("Replace") << true;
    }

    void findDialog()
    {
        QFETCH(bool, replace);
        auto frame = shownFrame();
        QVERIFY(frame);
        frame->CreateDocumentWindow();
        replace ? frame->findCommands().Replace() : frame->findCommands().Find();
        frmFind *dialog = frame->findCommands().dialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->isReplaceMode(), replace);
        const Keys keys = keysOf(dialog);
        QVERIFY2(keys.clashes().isEmpty(), qPrintable(keys.clashes().join(QStringLiteral("; "))));
        // Lower bounds, so that an added control does not break the test while a dialog whose
        // captions were not found does.
        QVERIFY(keys.count() >= (replace ? 10 : 8));
        dialog->close();
    }

    void aboutBox()
    {
        frmAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // No minimum is asked for here, so a box without any access key passes.
        QCOMPARE(keysOf(&about).clashes(), QStringList());
    }

    void printerDialog_data()
    {
        QTest::addColumn<int>("flags");
        QTest::newRow("all pages") << (CommonDialog::ReturnDC + CommonDialog::NoPageNums);
        QTest::newRow("selection")
            << (CommonDialog::ReturnDC + CommonDialog::NoPageNums + CommonDialog::PrintSelection);
    }

    // With its options opened, where the program's own check box is.
    void printerDialog()
    {
        QFETCH(int, flags);
        QtCommonDialog common;
        common.DialogTitle = QStringLiteral("Print");
        common.CancelError = true;
        common.Flags = flags;
        QStringList clashes{QStringLiteral("not looked at")};
        int seen = 0;
        withDialog<QPrintDialog>(
            [&] { common.ShowPrinter(); },
            [&](QPrintDialog *dialog) {
                // Clicks the first visible button with "Options" in its text and stops there.
                // Without such a button the dialog is examined as it opened.
                for (QPushButton *button : dialog->findChildren<QPushButton *>())
                    if (button->text().contains(QLatin1String("Options")) && button->isVisible()) {
                        button->click();
                        break;
                    }
                clashes = clashesOnEveryPage(dialog);
                // Counted on the page that was current before, since clashesOnEveryPage has put it
                // back.
                seen = keysOf(dialog).count();
            });
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
        QVERIFY(seen >= 5);
    }

    // Every question the program asks with buttons of its own: closing a modified
    // document, closing several, the recovery offer, Save over rich text, an unfinished save,
    // a file changed or gone outside.
    void questions_data()
    {
        using B = MessageBox::Button;
        QTest::addColumn<QList<B>>("buttons");
        QTest::newRow("close") << QList<B>{B::Save, B::Discard, B::Cancel};
        QTest::newRow("exit") << QList<B>{B::SaveAll, B::DiscardAll, B::Cancel};
        QTest::newRow("recovery") << QList<B>{B::Recover, B::Discard, B::Later};
        QTest::newRow("save over rich text") << QList<B>{B::SaveAsPlain, B::SaveAs, B::Cancel};
        QTest::newRow("unfinished save") << QList<B>{B::Restore, B::Keep, B::Later};
        QTest::newRow("changed by another program") << QList<B>{B::SaveAnyway, B::SaveAs, B::Cancel};
        QTest::newRow("no longer there") << QList<B>{B::SaveAgain, B::SaveAs, B::Cancel};
        QTest::newRow("reload") << QList<B>{B::Reload, B::KeepAsIs};
        QTest::newRow("reload and lose your changes") << QList<B>{B::ReloadLosingChanges, B::KeepMine};
    }

    // Each button has its own key, and Alt with it answers that button.
    void questions()
    {
        using B = MessageBox::Button;
        QFETCH(QList<B>, buttons);
        QtMessageBox messages;
        QList<B> answers;
        // An answer closes the box, so the question is asked once for each button and a different
        // button is picked each time.
        for (qsizetype pick = 0; pick < buttons.size(); ++pick) {
            QStringList clashes{QStringLiteral("not looked at")};
            int seen = 0;
            bool sent = false;
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                // The box must also be the active window, because Qt delivers an access key as a
                // shortcut of the active window. Until then the next tick tries again.
                if (!box || sent || !box->isVisible() || QApplication::activeWindow() != box)
                    return;
                sent = true;
                const Keys keys = keysOf(box);
                clashes = keys.clashes();
                seen = keys.count();
                // The pick-th button as shown, by its own key.
                const QList<QAbstractButton *> shown = box->buttons();
                // The box may show its buttons in another order than the list asked for, so pick
                // counts in the shown order. The test does not expect a particular answer, just a
                // different one each time: three buttons must give three answers.
                const QKeySequence key = pick < shown.size()
                                             ? QKeySequence::mnemonic(shown.at(pick)->text())
                                             : QKeySequence();
                // The box has to be closed even when the button has no key, or choose() would go
                // on waiting. The count of keys then falls short of the number of buttons and the
                // test fails.
                if (key.isEmpty()) {
                    box->reject();
                    return;
                }
                // The mnemonic is a key combined with Alt, and keyClick takes the two separately.
                QTest::keyClick(box, Qt::Key(key[0].key()), key[0].keyboardModifiers());
            });
            poll.start();
            const B answer = messages.choose(QStringLiteral("Question?"), buttons, buttons.first());
            QVERIFY(sent);
            QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
            // Holds when each button has a key of its own and the question text adds none.
            QCOMPARE(seen, int(buttons.size()));
            QVERIFY2(!answers.contains(answer), "two keys answered the same button");
            answers << answer;
        }
        // Every button was answered by one key.
        QCOMPARE(answers.size(), buttons.size());
    }

    void fileDialogs_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Open") << false;
        QTest::newRow("Save") << true;
    }

    void fileDialogs()
    {
        QFETCH(bool, save);
        QtCommonDialog common;
        common.DialogTitle = save ? QStringLiteral("Save") : QStringLiteral("Open");
        common.Filter = QStringLiteral("Script Files (*.cs)|*.cs|All Files (*.*)|*.*");
        QStringList clashes{QStringLiteral("not looked at")};
        // The list still reads "not looked at" if no QFileDialog came up, so the check below also
        // proves that the dialog was examined.
        withDialog<QFileDialog>([&] { save ? common.ShowSave() : common.ShowOpen(); },
                                [&](QFileDialog *dialog) { clashes = clashesOnEveryPage(dialog); });
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(AccessKeysTest)
#include "tst_accesskeys.moc"
