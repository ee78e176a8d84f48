// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FileOpenQueue.h"

#include "documents/DocumentHost.h"
#include "documents/FileCommands.h"
#include "services/MessageBox.h"

#include <QApplication>

// Opens queued paths through FileCommands::OpenFile, one per timeout of a zero-interval timer.
// add() appends a list and starts the timer; step() opens the next path of the front list, notes a
// failure and restarts the timer while lists remain. m_inStep marks a step under way, so an add()
// that arrives during a load or a message box only queues its paths. clear() may also arrive then,
// so step() checks the deque again after the load.
FileOpenQueue::FileOpenQueue(DocumentHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &FileOpenQueue::step);
}

FileOpenQueue::~FileOpenQueue()
{
    setBusy(false);
}

void FileOpenQueue::add(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    m_lists.push_back(List{paths, 0, {}});
    setBusy(true);
    // A step under way (its message box, a load letting events in) starts the next one.
    if (!m_inStep)
        m_timer.start();
}

void FileOpenQueue::clear()
{
    m_timer.stop();
    m_lists.clear();
    setBusy(false);
}

void FileOpenQueue::step()
{
    // A message box or a long load below lets events in: nothing opens inside them.
    m_timer.stop();
    if (m_lists.empty())
        return;
    m_inStep = true;
    // The path is copied and next moves on before OpenFile runs, because clear() may destroy the
    // list during that call.
    const QString path = m_lists.front().paths.at(m_lists.front().next++);
    QString reason;
    const bool opened = FileCommands::OpenFile(m_host, path, &reason);
    if (m_lists.empty()) { // the frame closed while the file loaded
        m_inStep = false;
        return;
    }
    List &list = m_lists.front();
    if (!opened)
        list.failures.append({path, reason});
    if (list.next == list.paths.size()) {
        // Copied because pop_front() destroys the list while the message still needs its failures.
        // Popping first also lets the busy pointer go before the box appears, if no other list
        // waits.
        const QList<std::pair<QString, QString>> failures = list.failures;
        m_lists.pop_front();
        if (m_lists.empty())
            setBusy(false);
        if (!failures.isEmpty())
            m_host.messageBox().show(failureMessage(failures));
        emit listDone();
    }
    m_inStep = false;
    if (!m_lists.empty())
        m_timer.start();
}

void FileOpenQueue::setBusy(bool busy)
{
    // QApplication stacks override cursors, so each set needs exactly one restore. This test keeps
    // repeated add() or clear() calls from unbalancing the stack.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QString FileOpenQueue::failureMessage(const QList<std::pair<QString, QString>> &failures)
{
    // Both values go into one arg() call, so a path that itself contains "%2" is not filled in by
    // the reason.
    if (failures.size() == 1)
        return QStringLiteral("Cannot open the file \"%1\".\n%2")
            .arg(failures.front().first, failures.front().second);
    QString text = QStringLiteral("Cannot open these %1 files:").arg(failures.size());
    // With 23 failures the heading says 23, the loop lists 20 and the last line says "and 3 more."
    const qsizetype listed = std::min<qsizetype>(failures.size(), kMostListed);
    for (qsizetype i = 0; i < listed; ++i)
        text += QStringLiteral("\n\"%1\": %2").arg(failures.at(i).first, failures.at(i).second);
    if (failures.size() > listed)
        text += QStringLiteral("\nand %1 more.").arg(failures.size() - listed);
    return text;
}
