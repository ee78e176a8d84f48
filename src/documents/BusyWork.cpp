// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/BusyWork.h"

#include "services/AppInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressDialog>
#include <QWidget>

#include <algorithm>

namespace {
// Shows progress and holds back window closes while a long task occupies the thread. The
// constructor starts the clock and filters events for the whole application; the work then calls
// the function from progress(), which leads to report(). That call updates the dialog and runs the
// event loop briefly, during which eventFilter may collect closes. The destructor undoes the
// set-up and passes those closes on.
constexpr int kSteps = 1000;
} // namespace

BusyWork::BusyWork(QWidget *window, const QString &label)
    : m_window(window)
    , m_label(label)
{
    m_clock.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::instance()->installEventFilter(this);
}

BusyWork::~BusyWork()
{
    // Removed first, so that no close is held back from here on.
    QCoreApplication::instance()->removeEventFilter(this);
    if (m_dialog) {
        // Asked before the delete, since afterwards the dialog can no longer be compared with the
        // active window.
        const bool wasActive = QApplication::activeWindow() == m_dialog;
        delete m_dialog;
        if (wasActive && m_window)
            m_window->activateWindow();
    }
    QApplication::restoreOverrideCursor();
    // Queued, so the closes run from the event loop and not inside this destructor; windows
    // destroyed meanwhile are null and skipped.
    for (const QPointer<QWidget> &window : m_closeLater)
        if (window)
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

Progress BusyWork::progress()
{
    // Captures this, so the returned function must not be called after the object is gone.
    return [this](qint64 done, qint64 total) { report(done, total); };
}

bool BusyWork::eventFilter(QObject *watched, QEvent *event)
{
    // A window closed in the middle of the work could take the document with it.
    if (event->type() == QEvent::Close && watched->isWidgetType() && watched != m_dialog) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow()) {
            m_closeLater.emplace_back(window);
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void BusyWork::report(qint64 done, qint64 total)
{
    const qint64 now = m_clock.elapsed();
    if (now - m_lastLetIn < kLetInMilliseconds)
        return;
    m_lastLetIn = now;
    if (!m_dialog && now >= kShowAfterMilliseconds && done < total) {
        m_dialog = new QProgressDialog(m_label, QString(), 0, kSteps, m_window);
        m_dialog->setWindowTitle(appTitle());
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        // The frame keeps the keyboard: its shortcuts work only while it is active.
        m_dialog->setAttribute(Qt::WA_ShowWithoutActivating);
        m_dialog->show();
    }
    // Scaled to thousandths, as a 64-bit total may not fit the dialog's int range: 3 of 8 shows as
    // 375. A total of zero would divide by zero.
    if (m_dialog && total > 0)
        m_dialog->setValue(int(std::clamp<qint64>(done * kSteps / total, 0, kSteps)));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
}
