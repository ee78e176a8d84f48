// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/LongWork.h"

#include "editor/RichTextBox.h"
#include "services/AppInfo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
constexpr int kSteps = 1000;

std::vector<LongWork *> &runningWork()
{
    static std::vector<LongWork *> running;
    return running;
}
} // namespace

LongWork *LongWork::runningOn(const RichTextBox *editor)
{
    for (LongWork *work : runningWork())
        if (work->m_editor == editor)
            return work;
    return nullptr;
}

void LongWork::whenIdle(RichTextBox &editor, const std::function<void()> &command)
{
    LongWork *running = runningOn(&editor);
    if (!running) {
        command();
        return;
    }
    connect(
        running, &LongWork::finished, &editor,
        [command, editor = &editor](Ending ending) {
            if (ending == Ending::Done)
                whenIdle(*editor, command);
        },
        Qt::SingleShotConnection);
}

LongWork::LongWork(RichTextBox &editor, const QString &label, Edits edits, QObject *parent)
    : QObject(parent)
    , m_editor(&editor)
    , m_label(label)
    , m_edits(edits)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &LongWork::turn);
    // The document closed: the step's text is gone with it. The work ends once the
    // editor is gone for good: its destroyed() comes while it is half taken apart, when
    // the step's own guards on it do not yet read as gone.
    connect(&editor, &QObject::destroyed, this, [this] {
        m_editor = nullptr;
        m_timer->stop();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_running)
                    end(Ending::Cancelled);
            },
            Qt::QueuedConnection);
    });
}

LongWork::~LongWork()
{
    if (m_running) {
        // Owners end their work before they go; should one not, nothing is left behind.
        const QSignalBlocker quiet(this);
        end(Ending::Cancelled);
    }
}

void LongWork::start(Step step, First first)
{
    if (isRunning() || !m_editor)
        return;
    m_step = std::move(step);
    if (LongWork *other = runningOn(m_editor)) {
        waitFor(other);
        return;
    }
    m_running = true;
    m_clock.start();
    m_changesSeen = m_editor->changeCount();
    if (m_edits == Edits::Locked) {
        m_wasReadOnly = m_editor->editsLocked();
        m_editor->setEditsLocked(true);
    }
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QCoreApplication::instance()->installEventFilter(this);
    runningWork().push_back(this);
    m_timer->start();
    if (first == First::AtOnce)
        turn();
}

// Two works at once would each end the other (either's edits are a change the other did
// not make), and each would lock and unlock the document on its own.
void LongWork::waitFor(LongWork *other)
{
    m_waiting = true;
    m_waitingFor = connect(
        other, &LongWork::finished, this,
        [this](Ending ending) {
            m_waiting = false;
            Step step = std::exchange(m_step, {});
            if (ending == Ending::Done && m_editor)
                start(std::move(step));
            else
                emit finished(Ending::Cancelled);
        },
        Qt::SingleShotConnection);
}

void LongWork::cancel()
{
    if (m_waiting) {
        disconnect(m_waitingFor);
        m_waiting = false;
        m_step = {};
        emit finished(Ending::Cancelled);
    } else if (m_running) {
        end(Ending::Cancelled);
    }
}

void LongWork::setProgress(qint64 done, qint64 total)
{
    m_done = done;
    m_total = total;
}

bool LongWork::holdsTheEditor(QObject *watched) const
{
    if (!m_editor || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    return widget == m_editor || widget->isAncestorOf(m_editor);
}

bool LongWork::typesIntoTheEditor(QObject *watched, QEvent *event) const
{
    if (event->type() != QEvent::KeyPress || !m_editor || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    if (widget != m_editor && !m_editor->isAncestorOf(widget))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return !key->text().isEmpty() && key->text().at(0).isPrint();
    }
}

bool LongWork::eventFilter(QObject *watched, QEvent *event)
{
    if (m_running) {
        // The key is kept out of the text: say why at once, not a second later, so what
        // was typed is not lost without a word.
        if (m_edits == Edits::Locked && !m_dialog && typesIntoTheEditor(watched, event))
            showProgress(ShowProgress::Now);
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        // A window that holds the document is closing: the work ends first, so whatever
        // the close asks (saving, say) is about whole text, and no undo step is left open.
        if (event->type() == QEvent::Close && holdsTheEditor(watched))
            cancel();
    }
    return QObject::eventFilter(watched, event);
}

void LongWork::turn()
{
    if (!m_editor) {
        end(Ending::Cancelled);
        return;
    }
    if (m_editor->changeCount() != m_changesSeen) {
        end(Ending::Changed);
        return;
    }
    if (m_edits == Edits::Locked)
        m_editor->setEditsLocked(false);
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    while (more && clock.elapsed() < kTurnMilliseconds)
        more = m_step();
    if (!m_running)
        return;
    m_changesSeen = m_editor->changeCount();
    if (!more) {
        end(Ending::Done);
        return;
    }
    if (m_edits == Edits::Locked)
        m_editor->setEditsLocked(true);
    showProgress();
}

void LongWork::showProgress(ShowProgress when)
{
    if (!m_dialog && m_editor &&
        (when == ShowProgress::Now || m_clock.elapsed() >= m_progressAfter)) {
        m_dialog = new QProgressDialog(m_label, tr("Cancel"), 0, kSteps, m_editor->window());
        m_dialog->setWindowTitle(appTitle());
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        // The frame keeps the keyboard: its shortcuts and Esc work only while it is active.
        m_dialog->setAttribute(Qt::WA_ShowWithoutActivating);
        connect(m_dialog, &QProgressDialog::canceled, this, &LongWork::cancel);
        m_dialog->show();
    }
    if (m_dialog && m_total > 0)
        m_dialog->setValue(int(std::clamp<qint64>(m_done * kSteps / m_total, 0, kSteps)));
}

void LongWork::end(Ending ending)
{
    m_timer->stop();
    m_running = false;
    m_step = {};
    std::erase(runningWork(), this);
    QCoreApplication::instance()->removeEventFilter(this);
    if (m_editor && m_edits == Edits::Locked)
        m_editor->setEditsLocked(m_wasReadOnly);
    if (m_dialog) {
        const bool wasActive = QApplication::activeWindow() == m_dialog;
        QProgressDialog *dialog = m_dialog;
        m_dialog = nullptr;
        dialog->disconnect(this);
        dialog->deleteLater();
        dialog->hide();
        if (wasActive && m_editor)
            m_editor->window()->activateWindow();
    }
    QGuiApplication::restoreOverrideCursor();
    emit finished(ending);
}
