// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/frmMain.h"

#include "documents/EditCommands.h"
#include "documents/FileCommands.h"
#include "documents/FindCommands.h"
#include "documents/OutsideChanges.h"
#include "documents/PrintCommand.h"
#include "documents/RecoveryKeeping.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "services/AppInfo.h"
#include "services/Clipboard.h"
#include "services/CommonDialog.h"
#include "services/MessageBox.h"
#include "services/SettingsStore.h"
#include "shell/ColourOptions.h"
#include "shell/DesktopSession.h"
#include "shell/DocumentWindows.h"
#include "shell/FileDrop.h"
#include "shell/FileOpenQueue.h"
#include "shell/MainMenus.h"
#include "shell/MainStatusBar.h"
#include "shell/MainToolBar.h"
#include "shell/StatusNote.h"
#include "shell/ToolbarIcons.h"
#include "shell/WindowArranger.h"
#include "shell/WindowListMenu.h"
#include "shell/WindowPlacement.h"
#include "shell/frmAbout.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

// Builds the main window and hands most of its work to helper objects. Menu actions and toolbar
// buttons end in short handlers that pass the frame itself to the command functions, which get at
// the active document, dialogs, clipboard and settings through it. Each new document is wired to
// the session, recovery and outside-change helpers before it is shown. A close first settles the
// modified documents, then closes their windows, and saves the placement last. The services are
// made before the other members because the placement takes its settings from them.
frmMain::frmMain(const ShellServicesFactory &makeServices, QWidget *parent)
    : QMainWindow(parent)
    , m_services(makeServices(this))
    , m_mdiArea(new QMdiArea(this))
    , m_menus(new MainMenus(menuBar()))
    , m_tbToolBar(new MainToolBar(this))
    , m_sbStatusBar(new MainStatusBar(this))
    , m_windowList(new WindowListMenu(m_menus->mnuWindow, m_mdiArea))
    , m_placement(new WindowPlacement(*m_services.settings, this))
    , m_windows(new DocumentWindows(*m_mdiArea, this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(appTitle());
    setWindowIcon(ToolbarIcons::applicationIcon());
    setContextMenuPolicy(Qt::NoContextMenu);

    // The desktop's active-border colour has no palette role of its own; Mid is its kin.
    m_mdiArea->setObjectName(QStringLiteral("mdiClient"));
    m_mdiArea->setBackground(palette().color(QPalette::Active, QPalette::Mid));
    setCentralWidget(m_mdiArea);
    addToolBar(Qt::TopToolBarArea, m_tbToolBar);
    setStatusBar(m_sbStatusBar);

    connect(m_tbToolBar, &MainToolBar::ButtonClick, this, &frmMain::tbToolBar_ButtonClick);
    // The status panel shows the active document's note, if it has one.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, m_sbStatusBar, [this](QMdiSubWindow *window) {
        // Qt sends a null window when no subwindow is active. Where no document is found, the
        // panel is given an empty note, so the text of the document that was active before does
        // not stay.
        const frmDocument *document = DocumentWindows::documentOf(window);
        m_sbStatusBar->setNote(document ? document->shownNote() : QString());
        // This connection is made before m_outside exists, so the check covers an activation that
        // arrives while the frame is still being built.
        if (m_outside)
            m_outside->documentActivated();
    });
    // Must run before setUpRecovery(): it creates m_statusNote, which the recovery notes are
    // connected to. In the other order that connection would have no receiver and the notes would
    // be lost.
    setUpFindCommands();
    connectMenus();
    m_outside = new OutsideChanges(*this, *this, this);
    setUpFileDrop();
    m_windows->addKeys(*this);
    m_session = new DesktopSession(*this, this);
    // wireDocument() uses m_session, m_recovery and m_outside without a null check, so a document
    // window can be created only once all three are set.
    setUpRecovery();
}

// Qt deletes the child widgets in the base class destructor, after this body and after the frame's
// own members are gone, so both routes back into the frame are cut here. The disconnect names the
// status bar because it is the context object of the activation lambda, though the lambda itself
// uses the frame.
frmMain::~frmMain()
{
    // The area still activates windows while the frame's widgets are torn down.
    disconnect(m_mdiArea, nullptr, m_sbStatusBar, nullptr);
    // Documents go after the frame's members: they must not tell it of their recovery.
    m_recovery->stopHearing();
}

void frmMain::connectMenus()
{
    const MainMenus &m = *m_menus;
    // The handlers share one pointer type, so a new entry needs a slot without arguments. The
    // checked flag that triggered carries is dropped on the way.
    const std::initializer_list<std::pair<QAction *, void (frmMain::*)()>> handlers{
        {m.mnuFileNew, &frmMain::mnuFileNew_Click},
        {m.mnuFileOpen, &frmMain::mnuFileOpen_Click},
        {m.mnuFileClose, &frmMain::mnuFileClose_Click},
        {m.mnuFileSave, &frmMain::mnuFileSave_Click},
        {m.mnuFileSaveAs, &frmMain::mnuFileSaveAs_Click},
        {m.mnuFileSaveAll, &frmMain::mnuFileSaveAll_Click},
        {m.mnuFilePrint, &frmMain::mnuFilePrint_Click},
        {m.mnuFileExit, &frmMain::mnuFileExit_Click},
        {m.mnuEditCut, &frmMain::mnuEditCut_Click},
        {m.mnuEditCopy, &frmMain::mnuEditCopy_Click},
        {m.mnuEditPaste, &frmMain::mnuEditPaste_Click},
        {m.mnuEditFind, &frmMain::mnuEditFind_Click},
        {m.mnuEditFindNext, &frmMain::mnuEditFindNext_Click},
        {m.mnuEditReplace, &frmMain::mnuEditReplace_Click},
        {m.mnuEditGoToLine, &frmMain::mnuEditGoToLine_Click},
        {m.mnuViewToolbar, &frmMain::mnuViewToolbar_Click},
        {m.mnuViewStatusBar, &frmMain::mnuViewStatusBar_Click},
        {m.mnuWindowNewWindow, &frmMain::mnuWindowNewWindow_Click},
        {m.mnuWindowCascade, &frmMain::mnuWindowCascade_Click},
        {m.mnuWindowTileHorizontal, &frmMain::mnuWindowTileHorizontal_Click},
        {m.mnuWindowTileVertical, &frmMain::mnuWindowTileVertical_Click},
        {m.mnuWindowArrangeIcons, &frmMain::mnuWindowArrangeIcons_Click},
        {m.mnuCOdeBanner, &frmMain::mnuCOdeBanner_Click},
        {m.mnuCodeScripts, &frmMain::mnuCodeScripts_Click},
        {m.mnuHelpAbout, &frmMain::mnuHelpAbout_Click},
    };
    for (const auto &[action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

// The result speaks for the colour table alone. The placement is restored first and stays in force
// when the table cannot be read.
bool frmMain::Form_Load(const QString &colourTablePath)
{
    m_placement->restore(*this);
    return loadOptions(colourTablePath);
}

bool frmMain::loadOptions(const QString &colourTablePath)
{
    return ColourOptions::load(colourTablePath, *ColorList(), messageBox());
}

QListWidget *frmMain::ColorList() const { return m_tbToolBar->ColorList(); }

frmDocument *frmMain::ActiveForm()
{
    return m_windows->active();
}
QList<frmDocument *> frmMain::documents() const
{
    return m_windows->documents();
}
int frmMain::DocumentCount() const
{
    return m_windows->count();
}
void frmMain::captionTaken(const QString &caption)
{
    m_windows->captionTaken(caption);
}

frmDocument *frmMain::CreateDocumentWindow()
{
    frmDocument *document = m_windows->create();
    // Wired before it is shown, because showing a subwindow can activate it, and the activation
    // handler calls on m_outside and asks the document for its note.
    wireDocument(*document);
    m_windows->show(*document);
    return document;
}

void frmMain::wireDocument(frmDocument &document)
{
    m_session->watch(document);
    // The editor's own clipboard paths (its context menu) go through the frame's commands.
    RichTextBox *editor = document.rtfText();
    connect(editor, &RichTextBox::cutRequested, this, &frmMain::mnuEditCut_Click);
    connect(editor, &RichTextBox::copyRequested, this, &frmMain::mnuEditCopy_Click);
    connect(editor, &RichTextBox::pasteRequested, this, &frmMain::mnuEditPaste_Click);
    connect(editor, &RichTextBox::filesDropped, this, &frmMain::openFiles);
    connect(&document, &frmDocument::statusNoteChanged, m_sbStatusBar,
            [this, document = &document](const QString &note) {
                // A document in the background must not overwrite the active one's note. Its own
                // note is not lost: the activation handler fetches it with shownNote() when the
                // document comes forward.
                if (ActiveForm() == document)
                    m_sbStatusBar->setNote(note);
            });
    m_recovery->keep(document);
    m_outside->track(document);
}

// These four accessors dereference their pointers unchecked, so the services factory has to supply
// every one of them.
CommonDialog &frmMain::dlgCommonDialog() { return *m_services.commonDialog; }
MessageBox &frmMain::messageBox() { return *m_services.messageBox; }
Clipboard &frmMain::clipboard() { return *m_services.clipboard; }
SettingsStore &frmMain::settings() { return *m_services.settings; }

void frmMain::tbToolBar_ButtonClick(const QString &key)
{
    // An exception from a command is dropped here; Open and Save still tell of a file that
    // could not be read or written, as from the menu (the README says why).
    try {
        // Keys are matched exactly, case included, and an unknown key does nothing. New makes the
        // window directly, while File > New goes through FileCommands::New, so a change made there
        // does not reach this button.
        if (key == QLatin1String("New"))
            CreateDocumentWindow();
        else if (key == QLatin1String("Open"))
            FileCommands::Open(*this);
        else if (key == QLatin1String("Save"))
            FileCommands::Save(*this);
        else if (key == QLatin1String("Print"))
            PrintCommand::Print(*this);
        else if (key == QLatin1String("Cut"))
            EditCommands::Cut(*this);
        else if (key == QLatin1String("Copy"))
            EditCommands::Copy(*this);
    } catch (...) {
    }
}

void frmMain::mnuFileNew_Click() { FileCommands::New(*this); }
void frmMain::mnuFileOpen_Click() { FileCommands::Open(*this); }
void frmMain::mnuFileClose_Click() { FileCommands::Close(*this); }
void frmMain::mnuFileSave_Click() { FileCommands::Save(*this); }
void frmMain::mnuFileSaveAs_Click() { FileCommands::SaveAs(*this); }
void frmMain::mnuFileSaveAll_Click() { FileCommands::SaveAll(*this); }
void frmMain::mnuFilePrint_Click() { PrintCommand::Print(*this); }
// Goes through closeEvent(), so Exit asks the same question as the frame's close control and can
// be cancelled in the same way.
void frmMain::mnuFileExit_Click() { close(); }

// Cut, Copy and Paste also serve the editor's context menu, through the signals connected in
// wireDocument(). The command receives only the frame, not the editor that asked.
void frmMain::mnuEditCut_Click() { EditCommands::Cut(*this); }
void frmMain::mnuEditCopy_Click() { EditCommands::Copy(*this); }
void frmMain::mnuEditPaste_Click() { EditCommands::Paste(*this); }

void frmMain::mnuEditFind_Click() { m_findCommands->Find(); }
void frmMain::mnuEditFindNext_Click() { m_findCommands->FindNext(); }
void frmMain::mnuEditReplace_Click() { m_findCommands->Replace(); }
void frmMain::mnuEditGoToLine_Click() { m_findCommands->GoToLine(); }

// Qt toggles a checkable action before it emits triggered, so isChecked() is already the state the
// user wants. Calling setChecked() from code does not emit triggered, so the bar would not follow
// it.
void frmMain::mnuViewToolbar_Click() { m_tbToolBar->setVisible(m_menus->mnuViewToolbar->isChecked()); }
void frmMain::mnuViewStatusBar_Click() { m_sbStatusBar->setVisible(m_menus->mnuViewStatusBar->isChecked()); }

void frmMain::mnuWindowNewWindow_Click() { CreateDocumentWindow(); }
void frmMain::mnuWindowCascade_Click() { WindowArranger::Arrange(*m_mdiArea, WindowArranger::Cascade); }
void frmMain::mnuWindowTileHorizontal_Click() { WindowArranger::Arrange(*m_mdiArea, WindowArranger::TileHorizontal); }
void frmMain::mnuWindowTileVertical_Click() { WindowArranger::Arrange(*m_mdiArea, WindowArranger::TileVertical); }
void frmMain::mnuWindowArrangeIcons_Click() { WindowArranger::Arrange(*m_mdiArea, WindowArranger::ArrangeIcons); }

void frmMain::showPlaceholder()
{
    messageBox().show(QStringLiteral("Sorry, Not Available yet"), QStringLiteral("Sorry..."));
}
void frmMain::mnuCOdeBanner_Click() { showPlaceholder(); }
void frmMain::mnuCodeScripts_Click() { showPlaceholder(); }

void frmMain::mnuHelpAbout_Click()
{
    // exec() runs an event loop of its own until the box closes, so the frame's timers and queued
    // work carry on while this handler waits.
    frmAbout about(this);
    about.exec();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Everything is decided before the first window closes, so a cancel leaves the whole set of
    // documents open rather than half of it.
    if (!m_session->decideAll()) {
        event->ignore();
        return;
    }
    // Only a close that goes ahead tells of it.
    emit closing();
    // From here nothing calls the close off: closeAllSubWindows() reports no result, and the event
    // is accepted whatever the windows do.
    m_mdiArea->closeAllSubWindows();
    m_session->forget();
    // Saved while the frame is still on screen, since Qt hides it only after this handler returns
    // with the event accepted.
    m_placement->save(*this);
    event->accept();
    m_openQueue->clear(); // nothing opens into a closed frame
}

bool frmMain::commitData(bool allowsInteraction)
{
    return m_session->commitData(allowsInteraction);
}

void frmMain::setUpFindCommands()
{
    m_findCommands = new FindCommands(*this, this);
    // Only what a search reports is shown there, for a few seconds.
    m_statusNote = new StatusNote(m_sbStatusBar->statusPanel());
    connect(m_findCommands, &FindCommands::statusNote, m_statusNote, &StatusNote::show);
}

void frmMain::setUpFileDrop()
{
    m_fileDrop = new FileDrop(this);
    // Drops on the frame and drops on an editor both end in openFiles(), so they share one queue.
    connect(m_fileDrop, &FileDrop::filesDropped, this, &frmMain::openFiles);
    m_openQueue = new FileOpenQueue(*this, this);
    connect(m_openQueue, &FileOpenQueue::listDone, this, &frmMain::bringToFront);
}

void frmMain::openFiles(const QStringList &paths)
{
    m_openQueue->add(paths);
}

void frmMain::bringToFront()
{
    // Only the minimized bit is cleared, so a maximized frame comes back maximized: minimized 1
    // and maximized 2 make 3, clearing 1 leaves 2, and adding active 8 gives 10.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    // show() covers a frame that is hidden, raise() the stacking order and activateWindow() the
    // keyboard focus, which the window manager may still refuse.
    show();
    raise();
    activateWindow();
}

void frmMain::setUpRecovery()
{
    m_recovery = new RecoveryKeeping(*this, this);
    connect(m_recovery, &RecoveryKeeping::unprotectedChanged, m_sbStatusBar,
            &MainStatusBar::setUnprotected);
    connect(m_recovery, &RecoveryKeeping::note, m_statusNote, &StatusNote::show);
    // Started after both connections are made, so that whatever it reports while starting reaches
    // the status bar.
    m_recovery->start();
}

RecoveryFolder *frmMain::recovery() const
{
    return m_recovery->folder();
}
bool frmMain::keepRecoveryNow()
{
    return m_recovery->keepNow();
}
bool frmMain::keepRecoveryNow(frmDocument &document)
{
    return m_recovery->keepNow(document);
}
void frmMain::offerRecovery()
{
    m_recovery->offer();
}
