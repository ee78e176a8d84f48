// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class HandoverListener;
class QLocalSocket;
class QThread;

// One frame per user and display. The first start listens on a local socket in the
// user's own runtime folder; a later start with files hands them over and ends. Nothing
// goes through the network, and a socket left behind by a crashed run is replaced.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The socket for this user and display: "tintpad-<platform>-<display>" in the runtime
    // folder. Empty when that folder is missing, not the user's own or open to others.
    static QString defaultSocketPath();

    explicit SingleInstance(const QString &socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Settles who serves this socket. Returns true when another running instance took the
    // paths (then this one should end); otherwise this one now listens, when it could, and
    // the caller starts normally, unless failure() says why it must not. Without paths a
    // running instance is left alone.
    bool handOverOrListen(const QStringList &paths);
    bool isListening() const;
    // Takes no more paths: the next start then finds nobody and starts by itself, rather
    // than handing its files to a frame that is closing.
    void stopListening();
    // Why the paths were neither handed over nor may be opened here: a frame runs (named
    // by its process) but did not take them, and opening them here too would give one
    // file two frames. Empty otherwise.
    QString failure() const { return m_failure; }

    // Where received paths go. Paths that arrived before a handler was set are handed
    // over when it is.
    void setHandler(std::function<void(const QStringList &)> handler);

    // How long a start waits for the running instance to take its files.
    static constexpr int kAnswerMilliseconds = 3000;

private:
    bool handOver(QLocalSocket &socket, const QStringList &paths);
    bool connectAndHandOver(const QStringList &paths, bool *connected);
    bool listen();
    void deliver(const QStringList &paths);

    QString m_path;
    QString m_failure;
    QThread *m_thread = nullptr;
    HandoverListener *m_listener = nullptr;
    std::function<void(const QStringList &)> m_handler;
    QList<QStringList> m_pending;
};
