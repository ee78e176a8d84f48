// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

// The frame's menu tree. Each menu and entry carries its name as its object name; the
// frame connects the entries to its handlers.
class MainMenus : public QObject
{
    Q_OBJECT

public:
    explicit MainMenus(QMenuBar *menuBar);

    QMenu *mnuFile, *mnuEdit, *mnuView, *mnuWindow, *mnuCOde, *mnuHelp;

    QAction *mnuFileNew, *mnuFileOpen, *mnuFileClose, *mnuFileBar0, *mnuFileSave, *mnuFileSaveAs,
        *mnuFileSaveAll, *mnuFileBar1, *mnuFilePrint, *mnuFileBar4, *mnuFileExit;
    QAction *mnuEditCut, *mnuEditCopy, *mnuEditPaste;
    QAction *mnuEditBar0, *mnuEditFind, *mnuEditFindNext, *mnuEditReplace, *mnuEditGoToLine;
    QAction *mnuViewToolbar, *mnuViewStatusBar, *mnuViewBar0;
    QAction *mnuWindowNewWindow, *mnuWindowBar0, *mnuWindowCascade, *mnuWindowTileHorizontal,
        *mnuWindowTileVertical, *mnuWindowArrangeIcons;
    QAction *mnuCOdeBanner, *mnuCodeScripts;
    QAction *mnuHelpAbout;

private:
    void addFindEntries();
    QMenu *addMenu(QMenuBar *menuBar, const QString &caption, const QString &name);
    QAction *addEntry(QMenu *menu, const QString &caption, const QString &name,
                      const QKeySequence &shortcut = {});
    QAction *addSeparator(QMenu *menu, const QString &name);
};
