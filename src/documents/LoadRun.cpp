// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/LoadRun.h"

#include "colouring/ColourOf.h"
#include "documents/DocumentHost.h"
#include "documents/LongWork.h"
#include "documents/frmDocument.h"
#include "editor/FileLoad.h"
#include "editor/RichTextBox.h"
#include "services/MessageBox.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// The window that holds the document: its MDI child window, or itself.
QWidget *windowOf(frmDocument &document)
{
    QWidget *parent = document.parentWidget();
    return qobject_cast<QMdiSubWindow *>(parent) ? parent : &document;
}
} // namespace

// Without an editor no work is made, and start() then does nothing.
LoadRun::LoadRun(frmDocument &document, const QString &path, QObject *parent)
    : QObject(parent)
    , m_document(&document)
    , m_editor(document.rtfText())
    , m_path(path)
{
    if (m_editor)
        m_work = new LongWork(*m_editor,
                              QStringLiteral("Opening \"%1\"...").arg(QFileInfo(path).fileName()),
                              LongWork::Edits::Locked, this);
}

LoadRun::~LoadRun()
{
    // The work goes first, because its step uses m_load. It is disconnected before that, so its
    // ending does not call finish() on an object being destroyed.
    if (m_work) {
        m_work->disconnect(this);
        delete m_work;
    }
    // The editor may be gone with its window: then there is nothing to put back.
    if (m_load && !m_editor)
        m_load->forget();
    m_load.reset();
}

void LoadRun::setProgressAfter(int milliseconds)
{
    if (m_work)
        m_work->setProgressAfter(milliseconds);
}

bool LoadRun::isRunning() const
{
    return m_work && m_work->isRunning();
}

// Looks among the document's direct children, so only a run made with the document as its parent
// is seen.
bool LoadRun::isLoading(const frmDocument &document)
{
    for (const LoadRun *run : document.findChildren<LoadRun *>(Qt::FindDirectChildrenOnly))
        if (run->isRunning())
            return true;
    return false;
}

bool LoadRun::refuseWhileLoading(DocumentHost &host, const frmDocument &document)
{
    if (!isLoading(document))
        return false;
    host.messageBox().show(
        QStringLiteral("The file is still being read; this can be done once all of it is in."));
    return true;
}

void LoadRun::start()
{
    if (isRunning() || !m_document || !m_editor || !m_work)
        return;
    m_load = std::make_unique<FileLoad>(*m_editor, m_path);
    if (m_showsFirstScreen)
        m_load->showFirstScreen();
    // Hidden until showWindow(), which comes with the first screen if that was asked for, or else
    // at the end in finish().
    windowOf(*m_document)->hide();
    m_shown = false;
    connect(m_work, &LongWork::finished, this,
            [this](LongWork::Ending ending) { finish(ending != LongWork::Ending::Done); });
    m_work->start([this] {
        // Anything but Reading ends the work, a failed read included. The work's ending is Done in
        // both cases; finish() tells them apart by the load's state.
        const bool more = m_load->step() == FileLoad::Reading;
        m_work->setProgress(m_load->bytesDone(), m_load->bytesTotal());
        if (more && m_load->takeNewFirstScreen()) {
            // Coloured as the whole text will be; the insertion point stays at the top
            // until Open puts it at the end of all of it.
            m_editor->recolourByByte(colourOfEveryByte());
            if (!m_shown)
                showWindow();
        }
        return more;
    });
}

// Goes through the work, whose finished signal leads to finish(); no cleaning up is done here.
void LoadRun::cancel()
{
    if (isRunning())
        m_work->cancel();
}

// Settles the load before anyone is told. An editor that is gone makes the load forget it, whether
// cancelled or not; only with the editor there is a cancelled load told to cancel.
void LoadRun::finish(bool cancelled)
{
    bool loaded = false;
    QString error;
    if (m_load && !m_editor)
        m_load->forget();
    else if (m_load && cancelled)
        m_load->cancel();
    if (m_load) {
        // State and error are read before the load is let go, and the load is gone by the time
        // finished() is emitted.
        loaded = m_load->state() == FileLoad::Done;
        error = m_load->errorString();
        m_load.reset();
    }
    // A failed load shows the window as well. After a cancel it is left as it is, hidden unless
    // the first screen had brought it up.
    if (m_document && !cancelled && !m_shown)
        showWindow();
    emit finished(loaded, cancelled, error);
}

void LoadRun::showWindow()
{
    // Shown again, the active document as Open left it.
    m_shown = true;
    QWidget *window = windowOf(*m_document);
    window->show();
    // Only a child window in an MDI area can be made the active one; a document standing on its
    // own is just shown.
    if (auto *child = qobject_cast<QMdiSubWindow *>(window); child && child->mdiArea())
        child->mdiArea()->setActiveSubWindow(child);
}
