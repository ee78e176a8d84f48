// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/DocumentHost.h"
#include "services/ShellServices.h"

#include <QMainWindow>

class DesktopSession;
class DocumentWindows;
class FileDrop;
class FileOpenQueue;
class FindCommands;
class MainMenus;
class MainStatusBar;
class MainToolBar;
class OutsideChanges;
class QListWidget;
class QMdiArea;
class RecoveryFolder;
class RecoveryKeeping;
class StatusNote;
class WindowListMenu;
class WindowPlacement;

// The main frame: menus, toolbar and status bar around the area that holds the documents.
// It routes commands to the document commands and the parts that do the work: the
// document windows, the colour options, the desktop session and the recovery files.
class frmMain : public QMainWindow, public DocumentHost
{
    Q_OBJECT

public:
    explicit frmMain(const ShellServicesFactory &makeServices, QWidget *parent = nullptr);
    ~frmMain() override;

    // The load handler, before the frame is first shown: placement, then the colour table.
    // False when the colour table could not be read (the user has been told why).
    bool Form_Load(const QString &colourTablePath);
    // Reads the colour table into ColorList and the colour slots.
    bool loadOptions(const QString &colourTablePath);

    frmDocument *ActiveForm() override;
    frmDocument *CreateDocumentWindow() override;
    CommonDialog &dlgCommonDialog() override;
    MessageBox &messageBox() override;
    Clipboard &clipboard() override;
    SettingsStore &settings() override;

    int DocumentCount() const;
    QMdiArea *mdiArea() const { return m_mdiArea; }
    MainMenus &menus() const { return *m_menus; }
    MainToolBar *tbToolBar() const { return m_tbToolBar; }
    MainStatusBar *sbStatusBar() const { return m_sbStatusBar; }
    QListWidget *ColorList() const;
    WindowListMenu &windowList() const { return *m_windowList; }
    WindowPlacement &placement() const { return *m_placement; }
    FindCommands &findCommands() const { return *m_findCommands; }

    // Opens each file as File > Open does, in order, one a turn of the event loop, then
    // comes to the front: the files of the command line, of a later start and of a drop.
    // What failed is told in one message, with no window left for it.
    void openFiles(const QStringList &paths);
    FileOpenQueue &openQueue() const { return *m_openQueue; }
    void bringToFront();

    // The open documents, in the order they were made.
    QList<frmDocument *> documents() const override;
    // Watches the documents' files and tells of changes by other programs.
    OutsideChanges &outsideChanges() const { return *m_outside; }
    // The desktop's session is ending: asks about modified documents when the session
    // manager lets it. False when the user cancelled, which asks to cancel the logout.
    bool commitData(bool allowsInteraction);

    // The recovery files of modified documents; null when recovery is turned off
    // ("Recovery" = "0" in the settings) or its folder cannot be used.
    RecoveryFolder *recovery() const;
    bool keepRecoveryNow() override;
    bool keepRecoveryNow(frmDocument &document) override;
    void captionTaken(const QString &caption) override;
    // Offers back what a frame that ended without saving left in the recovery folder, and
    // the old versions of files whose save into the file itself a crash cut off.
    void offerRecovery();

signals:
    // The frame starts to close (File > Exit or its close control), before any document.
    void closing();

public slots:
    void tbToolBar_ButtonClick(const QString &key);

    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileSaveAll_Click();
    void mnuFilePrint_Click();
    void mnuFileExit_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditFind_Click();
    void mnuEditFindNext_Click();
    void mnuEditReplace_Click();
    void mnuEditGoToLine_Click();
    void mnuViewToolbar_Click();
    void mnuViewStatusBar_Click();
    void mnuWindowNewWindow_Click();
    void mnuWindowCascade_Click();
    void mnuWindowTileHorizontal_Click();
    void mnuWindowTileVertical_Click();
    void mnuWindowArrangeIcons_Click();
    void mnuCOdeBanner_Click();
    void mnuCodeScripts_Click();
    void mnuHelpAbout_Click();

protected:
    // The unload handler: one question when documents are modified (Cancel keeps
    // everything open and the placement unsaved), then every document closes and the
    // placement is saved.
    void closeEvent(QCloseEvent *event) override;
    // No toolbar context menu: the View menu alone shows and hides the bars.
    QMenu *createPopupMenu() override { return nullptr; }

private:
    // Each menu command to its handler, in one table.
    void connectMenus();
    void setUpFindCommands();
    void setUpFileDrop();
    void setUpRecovery();
    // Routes what a new document asks of the frame: its clipboard commands, dropped
    // files, its status note, its close question, its recovery file and its file's watch.
    void wireDocument(frmDocument &document);
    void showPlaceholder();

    ShellServices m_services;
    QMdiArea *m_mdiArea;
    MainMenus *m_menus;
    MainToolBar *m_tbToolBar;
    MainStatusBar *m_sbStatusBar;
    WindowListMenu *m_windowList;
    WindowPlacement *m_placement;
    DocumentWindows *m_windows;
    FindCommands *m_findCommands = nullptr;
    StatusNote *m_statusNote = nullptr;
    FileDrop *m_fileDrop = nullptr;
    FileOpenQueue *m_openQueue = nullptr;
    DesktopSession *m_session = nullptr;
    RecoveryKeeping *m_recovery = nullptr;
    OutsideChanges *m_outside = nullptr;
};
