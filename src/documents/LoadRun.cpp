// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/LoadRun.h"

#include "documents/frmDocument.h"
#include "editor/FileLoad.h"
#include "editor/RichTextBox.h"
#include "services/AppInfo.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kSteps = 1000;

// The window that holds the document: its MDI child window, or itself.
QWidget *windowOf(frmDocument &document)
{
    QWidget *parent = document.parentWidget();
    return qobject_cast<QMdiSubWindow *>(parent) ? parent : &document;
}
} // namespace

LoadRun::LoadRun(frmDocument &document, const QString &path, QObject *parent)
    : QObject(parent)
    , m_document(&document)
    , m_editor(document.rtfText())
    , m_path(path)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &LoadRun::turn);
}

LoadRun::~LoadRun()
{
    if (m_running) {
        m_running = false;
        m_timer->stop();
        QCoreApplication::instance()->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
    }
    // The editor may be gone with its window: then there is nothing to put back.
    if (m_load && !m_editor)
        m_load->forget();
    m_load.reset();
    delete m_progress;
}

void LoadRun::start()
{
    if (m_running || !m_document)
        return;
    m_load = std::make_unique<FileLoad>(*m_editor, m_path);
    windowOf(*m_document)->hide();
    m_running = true;
    m_clock.start();
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QCoreApplication::instance()->installEventFilter(this);
    m_timer->start();
}

void LoadRun::cancel()
{
    if (m_running)
        finish(true);
}

bool LoadRun::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_running)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancel();
        return true;
    }
    // Closing the document's window, or the frame with it, ends the load first.
    if (event->type() == QEvent::Close && watched->isWidgetType() && m_document) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == m_document || widget->isAncestorOf(m_document))
            cancel();
    }
    return QObject::eventFilter(watched, event);
}

void LoadRun::turn()
{
    if (!m_document || !m_editor) {
        finish(true);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    FileLoad::State state = m_load->state();
    while (clock.elapsed() < kTurnMilliseconds && (state = m_load->step()) == FileLoad::Reading) {
    }
    if (state != FileLoad::Reading) {
        finish(false);
        return;
    }
    if (!m_progress && m_clock.elapsed() >= m_progressAfter)
        showProgress();
    if (m_progress && m_load->bytesTotal() > 0)
        m_progress->setValue(int(
            std::clamp<qint64>(m_load->bytesDone() * kSteps / m_load->bytesTotal(), 0, kSteps)));
}

void LoadRun::showProgress()
{
    m_progress =
        new QProgressDialog(QStringLiteral("Opening \"%1\"...").arg(QFileInfo(m_path).fileName()),
                            QStringLiteral("Cancel"), 0, kSteps,
                            m_document ? windowOf(*m_document)->window() : nullptr);
    m_progress->setWindowTitle(appTitle());
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    connect(m_progress, &QProgressDialog::canceled, this, &LoadRun::cancel);
    m_progress->show();
}

void LoadRun::finish(bool cancelled)
{
    m_running = false;
    m_timer->stop();
    QCoreApplication::instance()->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
    if (m_progress)
        m_progress->deleteLater();
    bool loaded = false;
    QString error;
    if (m_load && !m_editor)
        m_load->forget();
    else if (m_load && cancelled)
        m_load->cancel();
    if (m_load) {
        loaded = m_load->state() == FileLoad::Done;
        error = m_load->errorString();
        m_load.reset();
    }
    if (m_document && !cancelled) {
        // Shown again, the active document as Open left it.
        QWidget *window = windowOf(*m_document);
        window->show();
        if (auto *child = qobject_cast<QMdiSubWindow *>(window); child && child->mdiArea())
            child->mdiArea()->setActiveSubWindow(child);
    }
    emit finished(loaded, cancelled, error);
}
