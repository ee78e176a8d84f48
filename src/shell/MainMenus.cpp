// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Builds the whole menu tree once, in the order it is shown, since each helper appends to the end
// of its menu or bar. The helpers create the object through Qt's own add functions, give it its
// name and return it for the public pointers. The menus and actions belong to Qt's object tree,
// and this object is itself a child of the menu bar, so nothing here is deleted by hand. No
// handler is connected here.
MainMenus::MainMenus(QMenuBar *menuBar) : QObject(menuBar)
{
    mnuFile = addMenu(menuBar, tr("&File"), QStringLiteral("mnuFile"));
    // The keys are spelled out because the standard keys of QKeySequence differ between platforms.
    mnuFileNew = addEntry(mnuFile, tr("&New"), QStringLiteral("mnuFileNew"), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen = addEntry(mnuFile, tr("&Open..."), QStringLiteral("mnuFileOpen"), QKeySequence(Qt::CTRL | Qt::Key_O));
    // Without a fourth argument the entry gets an empty key sequence, so it has no shortcut, only
    // the mnemonic in its caption.
    mnuFileClose = addEntry(mnuFile, tr("&Close"), QStringLiteral("mnuFileClose"));
    mnuFileBar0 = addSeparator(mnuFile, QStringLiteral("mnuFileBar0"));
    mnuFileSave = addEntry(mnuFile, tr("&Save"), QStringLiteral("mnuFileSave"),
                           QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSaveAs = addEntry(mnuFile, tr("Save &As..."), QStringLiteral("mnuFileSaveAs"));
    mnuFileSaveAll = addEntry(mnuFile, tr("Save A&ll"), QStringLiteral("mnuFileSaveAll"));
    mnuFileBar1 = addSeparator(mnuFile, QStringLiteral("mnuFileBar1"));
    mnuFilePrint = addEntry(mnuFile, tr("&Print..."), QStringLiteral("mnuFilePrint"));
    mnuFileBar4 = addSeparator(mnuFile, QStringLiteral("mnuFileBar4"));
    // Hidden from the start, so Print and Exit stand together until something makes this separator
    // visible.
    mnuFileBar4->setVisible(false);
    mnuFileExit = addEntry(mnuFile, tr("E&xit"), QStringLiteral("mnuFileExit"));

    mnuEdit = addMenu(menuBar, tr("&Edit"), QStringLiteral("mnuEdit"));
    mnuEditCut = addEntry(mnuEdit, tr("Cu&t"), QStringLiteral("mnuEditCut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy = addEntry(mnuEdit, tr("&Copy"), QStringLiteral("mnuEditCopy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = addEntry(mnuEdit, tr("&Paste"), QStringLiteral("mnuEditPaste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    // The call has to stay after Paste and after mnuEdit is set, because it appends its separator
    // and entries to that menu.
    addFindEntries();

    mnuView = addMenu(menuBar, tr("&View"), QStringLiteral("mnuView"));
    mnuViewToolbar = addEntry(mnuView, tr("&Toolbar"), QStringLiteral("mnuViewToolbar"));
    mnuViewStatusBar = addEntry(mnuView, tr("Status &Bar"), QStringLiteral("mnuViewStatusBar"));
    // Both entries start ticked. No handler of the frame can be connected yet, so ticking them
    // here runs none.
    for (QAction *toggle : {mnuViewToolbar, mnuViewStatusBar}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }
    mnuViewBar0 = addSeparator(mnuView, QStringLiteral("mnuViewBar0"));
    // The menu ends in its separator, so it must not be folded away.
    mnuView->setSeparatorsCollapsible(false);

    mnuWindow = addMenu(menuBar, tr("&Window"), QStringLiteral("mnuWindow"));
    mnuWindowNewWindow = addEntry(mnuWindow, tr("&New Window"), QStringLiteral("mnuWindowNewWindow"));
    mnuWindowBar0 = addSeparator(mnuWindow, QStringLiteral("mnuWindowBar0"));
    mnuWindowCascade = addEntry(mnuWindow, tr("&Cascade"), QStringLiteral("mnuWindowCascade"));
    mnuWindowTileHorizontal = addEntry(mnuWindow, tr("Tile &Horizontal"), QStringLiteral("mnuWindowTileHorizontal"));
    mnuWindowTileVertical = addEntry(mnuWindow, tr("Tile &Vertical"), QStringLiteral("mnuWindowTileVertical"));
    mnuWindowArrangeIcons = addEntry(mnuWindow, tr("&Arrange Icons"), QStringLiteral("mnuWindowArrangeIcons"));

    // The capital O is part of the object name too. Lookups by name respect case, and
    // mnuCodeScripts below is spelled with a small one, so a change of either spelling has to
    // reach whoever searches for it.
    mnuCOde = addMenu(menuBar, tr("&Code"), QStringLiteral("mnuCOde"));
    mnuCOdeBanner = addEntry(mnuCOde, tr("Favorite &Banner"), QStringLiteral("mnuCOdeBanner"));
    mnuCodeScripts = addEntry(mnuCOde, tr("Favorite &Scripts"), QStringLiteral("mnuCodeScripts"));

    mnuHelp = addMenu(menuBar, tr("&Help"), QStringLiteral("mnuHelp"));
    // The space at the end of the caption is part of the source text tr() looks up, so removing it
    // would lose an existing translation.
    mnuHelpAbout = addEntry(mnuHelp, tr("&About "), QStringLiteral("mnuHelpAbout"));
}

void MainMenus::addFindEntries()
{
    mnuEditBar0 = addSeparator(mnuEdit, QStringLiteral("mnuEditBar0"));
    mnuEditFind = addEntry(mnuEdit, tr("&Find..."), QStringLiteral("mnuEditFind"), QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuEditFindNext = addEntry(mnuEdit, tr("Find &Next"), QStringLiteral("mnuEditFindNext"), QKeySequence(Qt::Key_F3));
    mnuEditReplace = addEntry(mnuEdit, tr("&Replace..."), QStringLiteral("mnuEditReplace"), QKeySequence(Qt::CTRL | Qt::Key_H));
    mnuEditGoToLine = addEntry(mnuEdit, tr("&Go To Line..."), QStringLiteral("mnuEditGoToLine"), QKeySequence(Qt::CTRL | Qt::Key_G));
}

// A menu and the action that stands for it in the bar are two objects. Both get the name, so a
// search for either type finds it.
QMenu *MainMenus::addMenu(QMenuBar *menuBar, const QString &caption, const QString &name)
{
    QMenu *menu = menuBar->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

// The caption is translated but the name is not, so a lookup by name works in any language.
QAction *MainMenus::addEntry(QMenu *menu, const QString &caption, const QString &name,
                             const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

// The separator is returned as an action like any entry, so it can be named, and hidden as
// mnuFileBar4 is.
QAction *MainMenus::addSeparator(QMenu *menu, const QString &name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}
