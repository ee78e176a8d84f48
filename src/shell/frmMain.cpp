// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/frmMain.h"

#include "colouring/ColourTable.h"
#include "colouring/GetColors.h"
#include "documents/CloseQuestions.h"
#include "documents/DocumentRecovery.h"
#include "documents/EditCommands.h"
#include "documents/FileCommands.h"
#include "documents/FindCommands.h"
#include "documents/OutsideChanges.h"
#include "documents/PrintCommand.h"
#include "documents/RecoveryFolder.h"
#include "documents/RecoveryOffer.h"
#include "documents/UnfinishedSaves.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "services/AppInfo.h"
#include "services/Clipboard.h"
#include "services/CommonDialog.h"
#include "services/MessageBox.h"
#include "services/SettingsStore.h"
#include "shell/DocumentNumbering.h"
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
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QStyle>
#include <QThreadPool>
#include <QTimer>

namespace {
constexpr int kSmallestFirstWidth = 240; // pixels
constexpr int kSmallestFirstHeight = 160;
constexpr int kRecoveryRetryMs = 10000; // an unusable recovery folder is tried again
} // namespace

frmMain::frmMain(const ShellServicesFactory &makeServices, QWidget *parent)
    : QMainWindow(parent)
    , m_services(makeServices(this))
    , m_mdiArea(new QMdiArea(this))
    , m_menus(new MainMenus(menuBar()))
    , m_tbToolBar(new MainToolBar(this))
    , m_sbStatusBar(new MainStatusBar(this))
    , m_windowList(new WindowListMenu(m_menus->mnuWindow, m_mdiArea))
    , m_placement(new WindowPlacement(*m_services.settings, this))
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
        const frmDocument *document = window ? qobject_cast<frmDocument *>(window->widget()) : nullptr;
        m_sbStatusBar->setNote(document ? document->shownNote() : QString());
        if (m_outside)
            m_outside->documentActivated();
    });
    connectMenus();
    setUpFindCommands();
    m_outside = new OutsideChanges(*this, *this, this);
    setUpFileDrop();
    addDocumentKeys();
    setUpRecovery();
    connect(qApp, &QGuiApplication::commitDataRequest, this, &frmMain::onCommitDataRequest,
            Qt::DirectConnection);
}

frmMain::~frmMain()
{
    // The area still activates windows while the frame's widgets are torn down.
    disconnect(m_mdiArea, nullptr, m_sbStatusBar, nullptr);
    // Documents go after the frame's members: they must not tell it of their recovery.
    for (frmDocument *document : documents())
        for (auto *keeper : document->findChildren<DocumentRecovery *>(QString(), Qt::FindDirectChildrenOnly))
            disconnect(keeper, nullptr, this, nullptr);
}

void frmMain::connectMenus()
{
    const MainMenus &m = *m_menus;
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

void frmMain::addDocumentKeys()
{
    const auto add = [this](QList<QKeySequence> keys, auto handler) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_F4)}, [this] {
        if (QMdiSubWindow *window = m_mdiArea->currentSubWindow())
            window->close();
    });
    add({QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)},
        [this] { m_mdiArea->activateNextSubWindow(); });
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
        [this] { m_mdiArea->activatePreviousSubWindow(); });
}

void frmMain::leaveKeysToFrame(QMdiSubWindow *window)
{
    if (QMenu *menu = window->systemMenu()) {
        for (QAction *action : menu->actions())
            action->setShortcutContext(Qt::WidgetShortcut);
    }
}

bool frmMain::Form_Load(const QString &colourTablePath)
{
    m_placement->restore(*this);
    return loadOptions(colourTablePath);
}

bool frmMain::loadOptions(const QString &colourTablePath)
{
    QStringList lines;
    ColourTableError error;
    if (!readColourTableLines(colourTablePath, &lines, &error)) {
        messageBox().show(error.message());
        return false;
    }
    QListWidget *list = ColorList();
    list->addItems(lines);
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    GetColors::fillFrom(items);
    return true;
}

QListWidget *frmMain::ColorList() const { return m_tbToolBar->ColorList(); }

frmDocument *frmMain::ActiveForm()
{
    // The current window stays known while another application has the focus.
    QMdiSubWindow *window = m_mdiArea->currentSubWindow();
    return window ? qobject_cast<frmDocument *>(window->widget()) : nullptr;
}

frmDocument *frmMain::CreateDocumentWindow()
{
    m_documentCount = nextDocumentNumber(m_documentCount);
    auto *document = new frmDocument;
    document->setCaption(QStringLiteral("Document %1").arg(m_documentCount));
    document->setCloseGuard([this](frmDocument &closing) {
        return m_closeAnswered || CloseQuestions::mayClose(*this, closing);
    });
    // An edit after the frame's question was answered asks again.
    connect(document->rtfText(), &RichTextBox::edited, this,
            [this] { m_closeAnswered = false; });
    // The editor's own clipboard paths (its context menu) go through the frame's commands.
    RichTextBox *editor = document->rtfText();
    connect(editor, &RichTextBox::cutRequested, this, &frmMain::mnuEditCut_Click);
    connect(editor, &RichTextBox::copyRequested, this, &frmMain::mnuEditCopy_Click);
    connect(editor, &RichTextBox::pasteRequested, this, &frmMain::mnuEditPaste_Click);
    connect(editor, &RichTextBox::filesDropped, this, &frmMain::openFiles);
    connect(document, &frmDocument::statusNoteChanged, m_sbStatusBar,
            [this, document](const QString &note) {
                if (ActiveForm() == document)
                    m_sbStatusBar->setNote(note);
            });

    if (m_recovery)
        keepRecoveryOf(*document);
    m_outside->track(*document);

    QMdiSubWindow *window = m_mdiArea->addSubWindow(document);
    window->setWindowIcon(ToolbarIcons::icon(QStringLiteral("New")));
    placeNewWindow(window);
    leaveKeysToFrame(window);
    window->show();
    m_mdiArea->setActiveSubWindow(window);
    return document;
}

void frmMain::placeNewWindow(QMdiSubWindow *window)
{
    // Three quarters of the area, each new window one title bar further down and right
    // than the one before, starting over at the corner before it would leave the area.
    const QSize space = m_mdiArea->viewport()->size();
    const QSize size(std::max(space.width() * 3 / 4, kSmallestFirstWidth),
                     std::max(space.height() * 3 / 4, kSmallestFirstHeight));
    const int step = std::max(1, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    const int steps = std::max(1, std::min(space.width() - size.width(), space.height() - size.height()) / step + 1);
    const int k = int(m_mdiArea->subWindowList().size() - 1) % steps;
    window->setGeometry(QRect(QPoint(k * step, k * step), size));
}

CommonDialog &frmMain::dlgCommonDialog() { return *m_services.commonDialog; }
MessageBox &frmMain::messageBox() { return *m_services.messageBox; }
Clipboard &frmMain::clipboard() { return *m_services.clipboard; }
SettingsStore &frmMain::settings() { return *m_services.settings; }

void frmMain::tbToolBar_ButtonClick(const QString &key)
{
    // An exception from a command is dropped here; Open and Save still tell of a file that
    // could not be read or written, as from the menu (the README says why).
    try {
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
void frmMain::mnuFileExit_Click() { close(); }

void frmMain::mnuEditCut_Click() { EditCommands::Cut(*this); }
void frmMain::mnuEditCopy_Click() { EditCommands::Copy(*this); }
void frmMain::mnuEditPaste_Click() { EditCommands::Paste(*this); }

void frmMain::mnuEditFind_Click() { m_findCommands->Find(); }
void frmMain::mnuEditFindNext_Click() { m_findCommands->FindNext(); }
void frmMain::mnuEditReplace_Click() { m_findCommands->Replace(); }
void frmMain::mnuEditGoToLine_Click() { m_findCommands->GoToLine(); }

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
    frmAbout about(this);
    about.exec();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_closeAnswered && !CloseQuestions::mayCloseAll(*this, documents())) {
        event->ignore();
        return;
    }
    m_closeAnswered = true;
    // Only a close that goes ahead tells of it.
    emit closing();
    m_mdiArea->closeAllSubWindows();
    m_closeAnswered = false;
    m_placement->save(*this);
    event->accept();
    m_openQueue->clear(); // nothing opens into a closed frame
}

QList<frmDocument *> frmMain::documents() const
{
    QList<frmDocument *> result;
    for (QMdiSubWindow *window : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *document = qobject_cast<frmDocument *>(window->widget()))
            result << document;
    return result;
}

bool frmMain::commitData(bool allowsInteraction)
{
    // Without a question the modified documents stay as they are, their recovery files kept.
    if (!allowsInteraction) {
        keepRecoveryNow();
        return true;
    }
    if (!CloseQuestions::mayCloseAll(*this, documents()))
        return false;
    m_closeAnswered = true;
    return true;
}

void frmMain::onCommitDataRequest(QSessionManager &manager)
{
    if (!commitData(manager.allowsInteraction()))
        manager.cancel();
    else if (manager.allowsInteraction())
        manager.release();
}

void frmMain::setUpFindCommands()
{
    m_findCommands = new FindCommands(*this, this);
    // Only what a search reports is shown there, for a few seconds.
    m_statusNote = new StatusNote(m_sbStatusBar->statusPanel());
    connect(m_findCommands, &FindCommands::statusNote, m_statusNote, &StatusNote::show);
    connect(m_menus->mnuEditFind, &QAction::triggered, this, &frmMain::mnuEditFind_Click);
    connect(m_menus->mnuEditFindNext, &QAction::triggered, this, &frmMain::mnuEditFindNext_Click);
    connect(m_menus->mnuEditReplace, &QAction::triggered, this, &frmMain::mnuEditReplace_Click);
    connect(m_menus->mnuEditGoToLine, &QAction::triggered, this, &frmMain::mnuEditGoToLine_Click);
}

void frmMain::setUpFileDrop()
{
    m_fileDrop = new FileDrop(this);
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
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void frmMain::setUpRecovery()
{
    if (m_services.settings->GetSetting(appTitle(), QStringLiteral("Settings"),
                                        QStringLiteral("Recovery"),
                                        QStringLiteral("1")) == QLatin1String("0"))
        return;
    auto *folder = new RecoveryFolder(RecoveryFolder::defaultPath(), this);
    if (!folder->isUsable()) {
        const QString reason = folder->problem();
        reportRecoveryFailure(reason);
        m_unprotected.insert(this, reason);
        showProtection();
        delete folder;
        // Tried again now and then: a full disk freed, a folder made writable.
        QTimer::singleShot(kRecoveryRetryMs, this, &frmMain::setUpRecovery);
        return;
    }
    m_recovery = folder;
    m_unprotected.remove(this);
    showProtection();
    connect(folder, &RecoveryFolder::written, this, [this](int, bool ok, const QString &error) {
        if (!ok)
            reportRecoveryFailure(error);
    });
    // Documents opened while the folder could not be used.
    for (frmDocument *document : documents())
        keepRecoveryOf(*document);
}

void frmMain::keepRecoveryOf(frmDocument &document)
{
    auto *keeper = new DocumentRecovery(document, *m_recovery, ++m_recoveryCount);
    connect(keeper, &DocumentRecovery::failed, this, [this, keeper](const QString &reason) {
        m_unprotected.insert(keeper, reason);
        showProtection();
    });
    const auto protectedAgain = [this, keeper] {
        if (m_unprotected.remove(keeper))
            showProtection();
    };
    connect(keeper, &DocumentRecovery::kept, this, protectedAgain);
    // Not destroyed(): documents may outlive the frame's members while it is taken apart.
    connect(&document, &frmDocument::closed, this, protectedAgain);
    if (document.isModified())
        keeper->copySoon();
}

void frmMain::showProtection()
{
    m_sbStatusBar->setUnprotected(m_unprotected.isEmpty() ? QString()
                                                          : m_unprotected.cbegin().value());
}

void frmMain::reportRecoveryFailure(const QString &reason)
{
    // Once a run: the program goes on without it.
    if (m_recoveryFailureShown)
        return;
    m_recoveryFailureShown = true;
    m_statusNote->show(QStringLiteral("Unsaved work cannot be kept for recovery: %1").arg(reason));
}

bool frmMain::keepRecoveryNow()
{
    if (!m_recovery)
        return true;
    // Background writes first, so none lands after these.
    QThreadPool::globalInstance()->waitForDone();
    bool ok = true;
    for (frmDocument *document : documents())
        if (auto *keeper =
                document->findChild<DocumentRecovery *>(QString(), Qt::FindDirectChildrenOnly))
            ok = keeper->writeNow() && ok;
    return ok;
}

bool frmMain::keepRecoveryNow(frmDocument &document)
{
    auto *keeper = document.findChild<DocumentRecovery *>(QString(), Qt::FindDirectChildrenOnly);
    return !keeper || keeper->writeNow();
}

void frmMain::captionTaken(const QString &caption)
{
    m_documentCount = std::max(m_documentCount, documentNumberOf(caption));
}

void frmMain::offerRecovery()
{
    QStringList ignored;
    UnfinishedSaves::offer(*this, QString(), &ignored);
    if (m_recovery) {
        RecoveryOffer::offer(*this, *m_recovery);
        ignored += m_recovery->ignored();
    }
    // Named once, at start; they stay as they are. A few names, then how many more.
    constexpr int kNamed = 3;
    if (!ignored.isEmpty()) {
        QString names = ignored.mid(0, kNamed).join(QStringLiteral("; "));
        if (ignored.size() > kNamed)
            names += QStringLiteral(" and %1 more").arg(ignored.size() - kNamed);
        m_statusNote->show(QStringLiteral("Left alone, as Tintpad did not write them or another "
                                          "user could have changed them: %1.")
                               .arg(names));
    }
}
