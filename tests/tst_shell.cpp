// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame: its menu tree, toolbar and status bar, numbered documents, the toolbar's
// routing by key, the View toggles, placeholders, the window list, keyboard shortcuts
// while an editor has the focus, and Exit.
#include "Fakes.h"
#include "FrameFixture.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "shell/DocumentNumbering.h"
#include "shell/MainMenus.h"
#include "shell/MainStatusBar.h"
#include "shell/MainToolBar.h"
#include "shell/ToolbarIcons.h"
#include "shell/WindowListMenu.h"
#include "shell/frmMain.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <climits>
#include <memory>

using frametest::captions;

// Drives real frmMain windows through their public widgets, menus and slots, and compares what the
// user would see or what reached the fakes in m_fakes. Qt Test calls initTestCase once before the
// other slots, then runs a slot X once for each row that X_data adds. A test that needs a frame
// builds its own with makeFrame, acts on it, then reads the fakes' records of message boxes,
// dialogs, clipboard writes and settings. Those records are the one state the tests share, and the
// expected counts cover just what happened since the frame was made.
class ShellTest : public QObject
{
    Q_OBJECT

private:
    // Held as a member so that the folder lives as long as the test object; its destructor removes
    // the folder and whatever was written there.
    QTemporaryDir m_config;
    Fakes m_fakes;

    // The caller owns the frame, so it is destroyed when the test function returns and no window
    // is left to take the focus or the active state from the next test's frame.
    std::unique_ptr<frmMain> makeFrame() { return std::make_unique<frmMain>(m_fakes.factory()); }

    // Looks through the menu bar's own entries, not into submenus, and goes by object name, so a
    // changed caption or mnemonic does not break the lookup. The match is exact in case: "mnuCOde"
    // is found, "mnuCode" gives null.
    static QMenu *menuNamed(frmMain &frame, const QString &name)
    {
        for (QAction *action : frame.menuBar()->actions())
            if (action->menu() && action->menu()->objectName() == name)
                return action->menu();
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // Points the configuration folder on XDG platforms at the temporary one, so a run neither
        // reads nor changes the user's own settings. It has to happen before the first frame is
        // built.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }

    void menuBar()
    {
        auto frame = makeFrame();
        QStringList got;
        for (QAction *action : frame->menuBar()->actions())
            got << action->menu()->objectName() + '=' + action->text();
        // Names and captions are compared as one ordered list, so a menu that is moved, added or
        // renamed fails here. The & marks the mnemonic letter and is part of the caption.
        QCOMPARE(got, QStringList({"mnuFile=&File", "mnuEdit=&Edit", "mnuView=&View", "mnuWindow=&Window",
                                   "mnuCOde=&Code", "mnuHelp=&Help"}));
        QCOMPARE(frame->windowTitle(), QStringLiteral("Tintpad"));
        // The trailing separator of View must not be folded away.
        QVERIFY(!menuNamed(*frame, "mnuView")->separatorsCollapsible());
    }

    void menuTree_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("entries"); // caption|name|shortcut|visible, "-" caption for a separator
        // An empty third field means no shortcut, as for Close. The separator mnuFileBar4 is
        // expected in the menu but hidden (last field 0), so the user sees Exit directly below
        // Print with no line between them.
        QTest::newRow("File") << "mnuFile"
                              << QStringList{
                                     "&New|mnuFileNew|Ctrl+N|1",    "&Open...|mnuFileOpen|Ctrl+O|1",
                                     "&Close|mnuFileClose||1",      "-|mnuFileBar0||1",
                                     "&Save|mnuFileSave|Ctrl+S|1",  "Save &As...|mnuFileSaveAs||1",
                                     "Save A&ll|mnuFileSaveAll||1", "-|mnuFileBar1||1",
                                     "&Print...|mnuFilePrint||1",   "-|mnuFileBar4||0",
                                     "E&xit|mnuFileExit||1"};
        QTest::newRow("Edit") << "mnuEdit"
                              << QStringList{"Cu&t|mnuEditCut|Ctrl+X|1", "&Copy|mnuEditCopy|Ctrl+C|1",
                                             "&Paste|mnuEditPaste|Ctrl+V|1", "-|mnuEditBar0||1",
                                             "&Find...|mnuEditFind|Ctrl+F|1", "Find &Next|mnuEditFindNext|F3|1",
                                             "&Replace...|mnuEditReplace|Ctrl+H|1",
                                             "&Go To Line...|mnuEditGoToLine|Ctrl+G|1"};
        QTest::newRow("View") << "mnuView"
                              << QStringList{"&Toolbar|mnuViewToolbar||1", "Status &Bar|mnuViewStatusBar||1",
                                             "-|mnuViewBar0||1"};
        // These are the menu's fixed entries. No document is open and the menu is not about to
        // show when they are read, so no window list follows Arrange Icons yet.
        QTest::newRow("Window") << "mnuWindow"
                                << QStringList{"&New Window|mnuWindowNewWindow||1", "-|mnuWindowBar0||1",
                                               "&Cascade|mnuWindowCascade||1",
                                               "Tile &Horizontal|mnuWindowTileHorizontal||1",
                                               "Tile &Vertical|mnuWindowTileVertical||1",
                                               "&Arrange Icons|mnuWindowArrangeIcons||1"};
        QTest::newRow("Code") << "mnuCOde"
                              << QStringList{"Favorite &Banner|mnuCOdeBanner||1",
                                             "Favorite &Scripts|mnuCodeScripts||1"};
        // The blank after "About" belongs to the expected caption; trimming it on either side
        // would fail the comparison.
        QTest::newRow("Help") << "mnuHelp" << QStringList{"&About |mnuHelpAbout||1"};
    }

    void menuTree()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, entries);
        auto frame = makeFrame();
        QMenu *found = menuNamed(*frame, menu);
        QVERIFY(found);
        QStringList got;
        for (QAction *action : found->actions()) {
            // The three texts go in with one arg() call, so a percent sign inside a caption could
            // not be taken for a later placeholder. PortableText spells a shortcut "Ctrl+N"
            // whatever the platform or language. The New entry thus becomes
            // "&New|mnuFileNew|Ctrl+N|1".
            got << QStringLiteral("%1|%2|%3|%4")
                       .arg(action->isSeparator() ? QStringLiteral("-") : action->text(), action->objectName(),
                            action->shortcut().toString(QKeySequence::PortableText))
                       .arg(action->isVisible() ? 1 : 0);
        }
        QCOMPARE(got, entries);
    }

    void viewEntriesStartChecked()
    {
        auto frame = makeFrame();
        // The frame is not shown here, so the check marks must be right from construction and not
        // as a result of the bars appearing.
        for (QAction *toggle : {frame->menus().mnuViewToolbar, frame->menus().mnuViewStatusBar}) {
            QVERIFY(toggle->isCheckable());
            QVERIFY(toggle->isChecked());
        }
    }

    void toolbarItems()
    {
        auto frame = makeFrame();
        frame->show();
        MainToolBar *bar = frame->tbToolBar();
        QCOMPARE(bar->objectName(), QStringLiteral("tbToolBar"));
        // An empty key stands for a separator: six buttons and two separators, in the order they
        // are seen.
        QCOMPARE(bar->itemKeys(), QStringList({"New", "Open", "Save", "", "Print", "", "Cut", "Copy"}));
        for (QAction *action : bar->actions()) {
            if (action->isSeparator())
                continue;
            // The key travels in the action's data. The button has no text of its own, so the
            // tooltip is where the user reads the same word.
            const QString key = action->data().toString();
            QCOMPARE(action->toolTip(), key);
            QVERIFY2(!action->icon().isNull(), qPrintable(key));
            // An icon can be non-null and still have nothing to draw, so a picture is asked for as
            // well.
            QVERIFY(!action->icon().pixmap(16, 16).isNull());
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
            QVERIFY(button);
            // The size and the button itself are those of a laid out toolbar, which is why the
            // frame is shown before the loop.
            QCOMPARE(button->size(), QSize(23, 22));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QVERIFY(action->text().isEmpty());
            // A screen reader names the picture by its tooltip.
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), key);
        }
        // The staging list sits in the toolbar and is never seen, whatever the bar does.
        QListWidget *list = frame->ColorList();
        QCOMPARE(list->objectName(), QStringLiteral("ColorList"));
        QCOMPARE(list->parentWidget(), bar);
        QVERIFY(!list->isVisible());
        // Nor is it shown to screen readers, lines and all.
        QAccessibleInterface *barAccessible = QAccessible::queryAccessibleInterface(bar);
        for (int i = 0; i < barAccessible->childCount(); ++i)
            QVERIFY(barAccessible->child(i)->object() != list);
        // Asks from the other side too: -1 means that the frame does not count the list among its
        // accessible children, so taking it out of the toolbar's children has not moved it up a
        // level.
        QCOMPARE(QAccessible::queryAccessibleInterface(frame.get())
                     ->indexOfChild(QAccessible::queryAccessibleInterface(list)),
                 -1);
        // Hides the bar and shows it again. Showing a parent also shows its children unless they
        // were hidden explicitly, so this would bring the list into view if it were merely hidden
        // along with the bar.
        frame->menus().mnuViewToolbar->trigger();
        frame->menus().mnuViewToolbar->trigger();
        QVERIFY(bar->isVisible());
        QVERIFY(!list->isVisible());
    }

    void ownPicturesForEveryKey()
    {
        for (const QString key : {"New", "Open", "Save", "Print", "Cut", "Copy"}) {
            // Asks for the built-in picture directly, so the result does not depend on which icon
            // theme is installed.
            const QIcon own = ToolbarIcons::fallback(key);
            QVERIFY2(own.availableSizes().contains(QSize(16, 16)), qPrintable(key));
        }
        QVERIFY(ToolbarIcons::fallback("Paste").isNull());
        QVERIFY(!ToolbarIcons::applicationIcon().isNull());
    }

    // New windows start cascaded, each wholly inside the area and below the one before.
    void newWindowsStartCascadedInsideTheArea()
    {
        auto frame = makeFrame();
        frame->resize(800, 600);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        // Read after the window is exposed, since before that the area may not have its final
        // size.
        const QRect space = frame->mdiArea()->viewport()->rect();
        // No window inside the area can have this corner, as the area starts at 0,0. The first
        // pass therefore needs no special case.
        QPoint previous(-1, -1);
        // Twelve windows, each at least half as wide and high as the area, leave little room for
        // offsets, so the cascade has to stay inside even late in the run. Only neighbours are
        // compared: a later window may return to a corner used earlier.
        for (int i = 0; i < 12; ++i) {
            frame->CreateDocumentWindow();
            const QRect g = frame->mdiArea()->currentSubWindow()->geometry();
            QVERIFY2(space.contains(g), qPrintable(QString::number(i)));
            QVERIFY(g.width() >= space.width() / 2 && g.height() >= space.height() / 2);
            QVERIFY(g.topLeft() != previous);
            previous = g.topLeft();
        }
    }

    void numbering()
    {
        auto frame = makeFrame();
        QCOMPARE(frame->DocumentCount(), 0);
        QVERIFY(!frame->ActiveForm());
        // The menu entry, the toolbar key and New Window each make one document, and all three
        // draw on the same numbering.
        frame->menus().mnuFileNew->trigger();
        frame->tbToolBar_ButtonClick("New");
        frame->menus().mnuWindowNewWindow->trigger();
        QCOMPARE(captions(frame->mdiArea()), QStringList({"Document 1", "Document 2", "Document 3"}));
        QCOMPARE(frame->ActiveForm()->caption(), QStringLiteral("Document 3"));

        // Index 1 in creation order is Document 2. Closing only queues the deletion, and no event
        // loop runs here, so the queued deletions are carried out by hand before the windows are
        // counted again.
        frame->mdiArea()->subWindowList(QMdiArea::CreationOrder).at(1)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmDocument *fourth = frame->CreateDocumentWindow();
        QCOMPARE(fourth->caption(), QStringLiteral("Document 4"));
        QCOMPARE(frame->ActiveForm(), fourth);
        QCOMPARE(captions(frame->mdiArea()), QStringList({"Document 1", "Document 3", "Document 4"}));
        // DocumentCount tells how many were ever made, not how many are open: three windows
        // remain, yet it says 4. That is why the number 2 is not given out again.
        QCOMPARE(frame->DocumentCount(), 4);
        QVERIFY(m_fakes.messageBox->texts.isEmpty());
    }

    void numberingStopsAtTheLargestCount()
    {
        QCOMPARE(nextDocumentNumber(0), 1);
        // The last step that still counts up. From INT_MAX the number stays where it is, because
        // adding one would overflow a signed int, which is undefined behaviour; further documents
        // would share that number.
        QCOMPARE(nextDocumentNumber(INT_MAX - 1), INT_MAX);
        QCOMPARE(nextDocumentNumber(INT_MAX), INT_MAX);
    }

    void documentWindowIsSizableChild()
    {
        auto frame = makeFrame();
        frmDocument *document = frame->CreateDocumentWindow();
        // The document is the widget inside the MDI window, so the frame controls and flags belong
        // to its parent.
        auto *window = qobject_cast<QMdiSubWindow *>(document->parentWidget());
        QVERIFY(window);
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowMaximizeButtonHint);
        // Closing the window must destroy it together with its document; other tests here count on
        // closed documents being gone once deferred deletions have run.
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(window->isVisible() || !frame->isVisible());
    }

    void toolbarRouting_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<int>("documents");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<int>("clipboardWrites");
        QTest::addColumn<QString>("textAfter");

        QTest::newRow("New") << "New" << false << 1 << QStringList() << 0 << "";
        // The test sets no answer for the dialog, and Open still leaves one new, empty document
        // behind.
        QTest::newRow("Open") << "Open" << false << 1 << QStringList{"Open"} << 0 << "";
        // Without a document there is nothing to save, so no dialog is shown either. The text
        // column is not looked at in rows that end with no document.
        QTest::newRow("Save, nothing open") << "Save" << false << 0 << QStringList() << 0 << "";
        QTest::newRow("Save, new document") << "Save" << true << 1 << QStringList{"Save"} << 0 << "abc";
        QTest::newRow("Print") << "Print" << true << 1 << QStringList{"Printer"} << 0 << "abc";
        QTest::newRow("Print, nothing open") << "Print" << false << 0 << QStringList() << 0 << "";
        // The selection is two characters from position 1, so "bc" goes to the clipboard in one
        // write and "a" stays. Copy makes the same single write and leaves "abc".
        QTest::newRow("Cut") << "Cut" << true << 1 << QStringList() << 1 << "a";
        QTest::newRow("Copy") << "Copy" << true << 1 << QStringList() << 1 << "abc";
        QTest::newRow("Copy, nothing open") << "Copy" << false << 0 << QStringList() << 0 << "";
        // The clipboard holds "zzz", so a paste that did go through would show in the text as
        // "azzz".
        QTest::newRow("Paste has no button") << "Paste" << true << 1 << QStringList() << 0 << "abc";
        // Keys are matched exactly: case counts, and the next row shows that a trailing blank is
        // not trimmed. An unknown or empty key does nothing and raises no message.
        QTest::newRow("lower case") << "new" << false << 0 << QStringList() << 0 << "";
        QTest::newRow("trailing blank") << "Copy " << true << 1 << QStringList() << 0 << "abc";
        QTest::newRow("empty key") << "" << false << 0 << QStringList() << 0 << "";
    }

    void toolbarRouting()
    {
        QFETCH(QString, key);
        QFETCH(bool, withDocument);
        QFETCH(int, documents);
        QFETCH(QStringList, dialogs);
        QFETCH(int, clipboardWrites);
        QFETCH(QString, textAfter);

        auto frame = makeFrame();
        m_fakes.clipboard->text = QStringLiteral("zzz");
        if (withDocument) {
            RichTextBox *editor = frame->CreateDocumentWindow()->rtfText();
            editor->setPlainContent(QStringLiteral("abc"));
            editor->setSelStart(1);
            editor->setSelLength(2);
        }
        frame->tbToolBar_ButtonClick(key);
        QCOMPARE(int(frame->mdiArea()->subWindowList().size()), documents);
        QCOMPARE(m_fakes.dialog->kinds(), dialogs);
        QCOMPARE(m_fakes.clipboard->writes, clipboardWrites);
        QVERIFY(m_fakes.messageBox->texts.isEmpty());
        // Some rows end with no document, where ActiveForm is null and there is no text to
        // compare.
        if (frmDocument *active = frame->ActiveForm())
            QCOMPARE(active->rtfText()->Text(), textAfter);
    }

    // A file that cannot be read or written is told of from the toolbar as from the menu:
    // the user chose it, and silence would hide that nothing happened.
    void toolbarFailuresAreToldAsFromTheMenu_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Open of a missing file") << "Open";
        QTest::newRow("Save into a missing folder") << "Save";
    }

    void toolbarFailuresAreToldAsFromTheMenu()
    {
        QFETCH(QString, key);
        QTemporaryDir dir;
        // The folder does not exist, so the same path fails both for reading and for writing.
        const QString path = dir.filePath(QStringLiteral("no such folder/x.cs"));
        QList<QStringList> told;
        // One pass goes through the toolbar and one through the menu, each with a new frame, so
        // told ends up with the two lists of messages to compare.
        for (bool toolbar : {true, false}) {
            auto frame = makeFrame();
            // Save needs an open document, or it would return before asking for a name. Open needs
            // none.
            if (key == QLatin1String("Save"))
                frame->CreateDocumentWindow()->rtfText()->setPlainContent(QStringLiteral("x=1;"));
            m_fakes.dialog->answers = QStringList{path};
            if (toolbar)
                frame->tbToolBar_ButtonClick(key);
            else
                (key == QLatin1String("Open") ? frame->menus().mnuFileOpen
                                              : frame->menus().mnuFileSave)
                    ->trigger();
            QCOMPARE(m_fakes.dialog->kinds(),
                     QStringList{key == QLatin1String("Open") ? "Open" : "Save"});
            told << m_fakes.messageBox->texts;
        }
        // Exactly one message, and it names the file; the comparison below then holds the menu to
        // the very same wording.
        QCOMPARE(told.at(0).size(), 1);
        QVERIFY(told.at(0).at(0).contains(QStringLiteral("x.cs")));
        QCOMPARE(told.at(0), told.at(1));
        // A failed save must not create the missing folder and the file along the way.
        QVERIFY(!QFile::exists(path));
    }

    void toolbarButtonClickRoutesItsKey()
    {
        auto frame = makeFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        MainToolBar *bar = frame->tbToolBar();
        // The toolbar's actions are in the order of its keys, separators included: 0 is New, 1 is
        // Open. Real clicks are used here, so the connection from button to routing is covered as
        // well, which calling tbToolBar_ButtonClick directly would pass by.
        QWidget *newButton = bar->widgetForAction(bar->actions().at(0));
        QTest::mouseClick(newButton, Qt::LeftButton);
        QCOMPARE(frame->DocumentCount(), 1);
        QTest::mouseClick(bar->widgetForAction(bar->actions().at(1)), Qt::LeftButton);
        QCOMPARE(m_fakes.dialog->kinds(), QStringList{"Open"});
    }

    void viewToggles_data()
    {
        QTest::addColumn<bool>("toolbar");
        QTest::newRow("toolbar") << true;
        QTest::newRow("status bar") << false;
    }

    void viewToggles()
    {
        QFETCH(bool, toolbar);
        auto frame = makeFrame();
        frame->show();
        QAction *entry = toolbar ? frame->menus().mnuViewToolbar : frame->menus().mnuViewStatusBar;
        // The two bars are of unrelated classes, so one branch is cast to QWidget to give the
        // conditional a common type.
        QWidget *bar = toolbar ? static_cast<QWidget *>(frame->tbToolBar()) : frame->sbStatusBar();
        QWidget *other = toolbar ? static_cast<QWidget *>(frame->sbStatusBar()) : frame->tbToolBar();
        QVERIFY(bar->isVisible());
        entry->trigger();
        QVERIFY(!entry->isChecked());
        QVERIFY(!bar->isVisible());
        // Each toggle acts on its own bar; hiding one must leave the other in place.
        QVERIFY(other->isVisible());
        entry->trigger();
        QVERIFY(entry->isChecked());
        QVERIFY(bar->isVisible());
    }

    void codePlaceholders_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("banner") << "mnuCOdeBanner";
        QTest::newRow("scripts") << "mnuCodeScripts";
    }

    void codePlaceholders()
    {
        QFETCH(QString, entry);
        auto frame = makeFrame();
        frame->findChild<QAction *>(entry)->trigger();
        // One message and no new document: the entries answer even with nothing open, and do
        // nothing more.
        QCOMPARE(m_fakes.messageBox->texts.size(), 1);
        QCOMPARE(m_fakes.messageBox->texts.at(0), QStringLiteral("Sorry, Not Available yet"));
        QCOMPARE(m_fakes.messageBox->titles.at(0), QStringLiteral("Sorry..."));
        QCOMPARE(frame->DocumentCount(), 0);
    }

    void statusBarPanels()
    {
        auto frame = makeFrame();
        frame->resize(600, 400);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        MainStatusBar *bar = frame->sbStatusBar();
        QCOMPARE(bar->objectName(), QStringLiteral("sbStatusBar"));
        QCOMPARE(bar->statusPanel()->text(), QStringLiteral("Status"));
        const QLocale locale;
        // Built with the default locale's short format, as the panel is expected to do, so the
        // test holds in any language setting.
        const QString date = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
        QCOMPARE(bar->datePanel()->text(), date);
        // The Status panel takes the free width, the others only what they show.
        QVERIFY(bar->statusPanel()->width() > bar->datePanel()->width() + bar->timePanel()->width());
        QVERIFY(bar->datePanel()->x() > bar->statusPanel()->x());
        QVERIFY(bar->timePanel()->x() > bar->datePanel()->x());
    }

    void statusBarFollowsTheClock_data()
    {
        QTest::addColumn<QDateTime>("before");
        QTest::addColumn<QDateTime>("after");
        // 300 ms pass on the fake clock, just enough to move the minute from 41 to 42. The second
        // row crosses midnight and the year's end, where the date panel has to change too.
        QTest::newRow("next minute") << QDateTime(QDate(2024, 3, 5), QTime(10, 41, 59, 700))
                                     << QDateTime(QDate(2024, 3, 5), QTime(10, 42, 0, 0));
        QTest::newRow("next day") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 900))
                                  << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0, 100));
    }

    void statusBarFollowsTheClock()
    {
        QFETCH(QDateTime, before);
        QFETCH(QDateTime, after);
        QDateTime now = before;
        // The bar asks this function for the time. It captures now by reference, so the assignment
        // further down moves the bar's clock; now is declared first and so outlives the bar.
        MainStatusBar bar(nullptr, [&now] { return now; });
        const QLocale locale;
        QCOMPARE(bar.timePanel()->text(), locale.toString(before.time(), QLocale::ShortFormat));
        now = after;
        // The clock moves on: the panels show it within a second.
        QTRY_COMPARE_WITH_TIMEOUT(bar.timePanel()->text(), locale.toString(after.time(), QLocale::ShortFormat),
                                  1100);
        // Read without waiting: once the time panel has changed, the date panel must already have
        // been refreshed with it.
        QCOMPARE(bar.datePanel()->text(), locale.toString(after.date(), QLocale::ShortFormat));
    }

    void windowList()
    {
        auto frame = makeFrame();
        frame->show();
        for (int i = 0; i < 3; ++i)
            frame->CreateDocumentWindow();
        QMdiArea *area = frame->mdiArea();
        // Makes the second window active, so that the check mark cannot be right merely by falling
        // on the first or the newest one.
        area->setActiveSubWindow(area->subWindowList(QMdiArea::CreationOrder).at(1));
        // The list is filled when the menu is about to show. Emitting the signal does that without
        // opening a popup on the screen.
        emit frame->menus().mnuWindow->aboutToShow();

        const QList<QAction *> entries = frame->windowList().entries();
        QStringList texts;
        QList<bool> checked;
        for (QAction *entry : entries) {
            texts << entry->text();
            checked << entry->isChecked();
        }
        // The digit is the place in the list and serves as the mnemonic; it is not the document's
        // number. After Document 1 is closed, Document 2 moves up to "&1".
        QCOMPARE(texts, QStringList({"&1 Document 1", "&2 Document 2", "&3 Document 3"}));
        QCOMPARE(checked, QList<bool>({false, true, false}));
        // The list comes after the menu's own last entry.
        const QList<QAction *> all = frame->menus().mnuWindow->actions();
        QVERIFY(all.indexOf(entries.first()) > all.indexOf(frame->menus().mnuWindowArrangeIcons));

        entries.at(2)->trigger();
        QCOMPARE(frame->ActiveForm()->caption(), QStringLiteral("Document 3"));

        // Rebuilt on each opening: a closed window leaves the list.
        area->subWindowList(QMdiArea::CreationOrder).at(0)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The entries are fetched again after this, because those taken before belong to the
        // earlier filling of the menu.
        emit frame->menus().mnuWindow->aboutToShow();
        texts.clear();
        for (QAction *entry : frame->windowList().entries())
            texts << entry->text();
        QCOMPARE(texts, QStringList({"&1 Document 2", "&2 Document 3"}));
        // One entry fewer than before, so the rebuild removed the old entries instead of adding a
        // second set below them.
        QCOMPARE(frame->menus().mnuWindow->actions().size(), all.size() - 1);
    }

    void shortcutsReachTheFrameFromTheEditor()
    {
        auto frame = makeFrame();
        frame->resize(600, 400);
        frame->show();
        // Shortcuts and keyboard focus need the active window, so being exposed is not enough
        // here.
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        RichTextBox *editor = frame->CreateDocumentWindow()->rtfText();
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());

        QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(frame->DocumentCount(), 2);

        // Ctrl+N made another document active, so the typing below has to go to that one's editor.
        editor = frame->ActiveForm()->rtfText();
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, QStringLiteral("x=1;"));
        QCOMPARE(editor->Text(), QStringLiteral("x=1;"));
        editor->setSelStart(0);
        editor->setSelLength(4);
        QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_fakes.clipboard->writes, 1);
        // Copy puts the text on the clipboard as RTF, not as the bare characters.
        QVERIFY(m_fakes.clipboard->text.startsWith(QStringLiteral("{\\rtf")));
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(m_fakes.clipboard->writes, 2);
        QCOMPARE(editor->Text(), QString());
        // The clipboard still holds the RTF from the cut, and pasting gives back the plain text.
        // The second paste lands after the first, as the caret moves behind what was inserted:
        // "x=1;x=1;".
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor->Text(), QStringLiteral("x=1;x=1;"));

        QTest::keyClick(editor, Qt::Key_O, Qt::ControlModifier);
        // With two documents open, Ctrl+O asks once and adds a third.
        QCOMPARE(m_fakes.dialog->kinds(), QStringList{"Open"});
        QCOMPARE(frame->DocumentCount(), 3);
    }

    void editorsOwnClipboardPathsUseTheFrame()
    {
        auto frame = makeFrame();
        RichTextBox *editor = frame->CreateDocumentWindow()->rtfText();
        editor->setPlainContent(QStringLiteral("abc"));
        editor->setSelStart(0);
        editor->setSelLength(3);
        // The fake's write count rises only if the editor hands the copy to the frame's clipboard;
        // a copy by the editor's base class straight to the system clipboard would leave it at 0.
        // The frame is never shown, so none of this depends on focus.
        editor->copy(); // what its context menu calls
        QCOMPARE(m_fakes.clipboard->writes, 1);
        editor->cut();
        QCOMPARE(m_fakes.clipboard->writes, 2);
        QCOMPARE(editor->Text(), QString());
        editor->paste();
        QCOMPARE(editor->Text(), QStringLiteral("abc"));
    }

    void exitClosesEveryDocumentWithoutAsking_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("File > Exit") << true;
        QTest::newRow("close control") << false;
    }

    void exitClosesEveryDocumentWithoutAsking()
    {
        QFETCH(bool, byMenu);
        auto frame = makeFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        for (int i = 0; i < 2; ++i)
            frame->CreateDocumentWindow()->rtfText()->setPlainContent(QStringLiteral("unsaved"));
        // A QPointer turns null when its object is destroyed, so it shows that the document itself
        // is gone and not merely taken out of the area. It has to be fetched while the window is
        // still there.
        QPointer<frmDocument> first = qobject_cast<frmDocument *>(
            frame->mdiArea()->subWindowList(QMdiArea::CreationOrder).at(0)->widget());
        if (byMenu)
            frame->menus().mnuFileExit->trigger();
        else
            frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frame->isVisible());
        QVERIFY(frame->mdiArea()->subWindowList().isEmpty());
        QVERIFY(first.isNull());
        QVERIFY(m_fakes.messageBox->texts.isEmpty());
        // Neither a question nor a Save dialog appears, although both documents hold text that was
        // never saved.
        QVERIFY(m_fakes.dialog->shown.empty());
        // The placement was saved on the way out.
        QVERIFY(m_fakes.settings->values.contains("Tintpad/Settings/MainLeft"));
    }

    // Whoever hands files to the frame hears that it closes before its documents go.
    void closingIsToldBeforeAnyDocumentCloses_data()
    {
        // Takes over the same column and rows, so both tests cover the same two ways of closing.
        exitClosesEveryDocumentWithoutAsking_data();
    }

    void closingIsToldBeforeAnyDocumentCloses()
    {
        QFETCH(bool, byMenu);
        auto frame = makeFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        for (int i = 0; i < 2; ++i)
            frame->CreateDocumentWindow();
        // Gets one number each time the signal arrives. The expected list of a single 2 therefore
        // says two things: the signal came once, and both documents were still open then.
        QList<int> documentsWhenTold;
        // The lambda runs inside the emit, as everything is on one thread, so it counts the
        // windows at that very moment and not after the close has finished.
        connect(frame.get(), &frmMain::closing, this,
                [&] { documentsWhenTold << int(frame->mdiArea()->subWindowList().size()); });
        if (byMenu)
            frame->menus().mnuFileExit->trigger();
        else
            frame->close();
        QCOMPARE(documentsWhenTold, QList<int>{2});
        QVERIFY(!frame->isVisible());
    }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// it because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
