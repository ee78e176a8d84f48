// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// The listening end of the handover socket. It lives on a thread of its own, so a later
// start has its answer at once even while the frame is busy opening or loading files; the
// paths reach the frame through the frame's own event loop.
class HandoverListener : public QObject
{
    Q_OBJECT

public:
    explicit HandoverListener(const QString &socketPath);
    ~HandoverListener() override;

    // Called on the listener's thread. Replaces a socket left by a crashed run.
    bool listen();

signals:
    // A whole, sound message arrived and was acknowledged.
    void received(const QStringList &paths);

private:
    void onNewConnection();
    void onReadable(QLocalSocket *socket);

    QString m_path;
    QLocalServer *m_server = nullptr;
};
