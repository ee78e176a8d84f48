// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>

class DocumentHost;

// Opens the files of a command line, of a later start or of a drop one a turn of the
// event loop, so the window answers and later starts are heard between them; the pointer
// is busy while files wait. What failed in one list is told in one message once the
// list is done, and leaves no window behind.
class FileOpenQueue : public QObject
{
    Q_OBJECT

public:
    explicit FileOpenQueue(DocumentHost &host, QObject *parent = nullptr);
    ~FileOpenQueue() override;

    void add(const QStringList &paths);
    // Drops what still waits, as when the frame closes.
    void clear();
    bool isIdle() const { return m_lists.empty(); }

    // A message lists this many failures at most, then says how many more there were.
    static constexpr int kMostListed = 20;
    // The message for the failures of one list: pairs of a path and its reason.
    static QString failureMessage(const QList<std::pair<QString, QString>> &failures);

signals:
    // The last file of a list was handled.
    void listDone();

private:
    struct List
    {
        QStringList paths;
        qsizetype next = 0;
        QList<std::pair<QString, QString>> failures;
    };
    void step();
    void setBusy(bool busy);

    DocumentHost &m_host;
    std::deque<List> m_lists;
    QTimer m_timer;
    bool m_inStep = false;
    bool m_busy = false;
};
