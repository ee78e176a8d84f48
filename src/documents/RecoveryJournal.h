// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>

// Appends journal entries to recovery files on a worker thread (one for all documents),
// one write after another, each synced before the next. An append goes only into the file that
// still begins with the record it belongs to: a file replaced by a newer record, or gone
// (saved, closed), takes nothing, and that is not a failure.
class RecoveryJournal : public QObject
{
    Q_OBJECT

public:
    explicit RecoveryJournal(QObject *parent = nullptr);
    ~RecoveryJournal() override;

    void append(const QString &path, quint64 id, QByteArray entries);
    // Blocks until every append handed over has ended (those of other documents too); false
    // when one of this journal's since the last wait failed to write.
    bool waitForDone();
    // From any thread, the event loop's too while it is held: blocks until every append
    // handed over so far has ended, or msecs have passed (false then; -1: no limit).
    static bool waitForAll(int msecs);

signals:
    // An append ended: written and synced, or not with the reason. One that found its file
    // replaced or gone is neither (written false, error empty).
    void appended(quint64 id, bool written, const QString &error);

private:
    struct File;
    QThreadPool &m_pool;
    std::shared_ptr<File> m_file;
};
