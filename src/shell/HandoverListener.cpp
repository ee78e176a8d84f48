// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HandoverListener.h"

#include "shell/InstanceMessage.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

namespace {
// A sender that sends nothing for this long is dropped.
constexpr int kReadMilliseconds = 5000;
} // namespace

// Accepts connections on a local socket and gathers the bytes of each until
// InstanceMessage::decode can judge them, then either answers and emits received(), or aborts. The
// bytes so far are kept as a property of the socket itself, so connections do not mix and the
// buffer goes with its socket.
HandoverListener::HandoverListener(const QString &socketPath)
    : m_path(socketPath)
{
}

HandoverListener::~HandoverListener() = default;

bool HandoverListener::listen()
{
    // Nobody answers on the socket: whatever file is there is left from a run that
    // ended without removing it.
    QLocalServer::removeServer(m_path);
    // Made here and not in the constructor, so that it belongs to the thread listen() runs on; a
    // child must live on its parent's thread.
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandoverListener::onNewConnection);
    if (m_server->listen(m_path))
        return true;
    delete m_server;
    m_server = nullptr;
    return false;
}

void HandoverListener::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
        // The time runs from the connection, and bytes that arrive do not extend it. With the
        // socket as context, the call is dropped if the socket is deleted first.
        QTimer::singleShot(kReadMilliseconds, socket, [socket] { socket->abort(); });
        // Bytes may have come before readyRead was connected, and no signal would tell of those.
        onReadable(socket);
    }
}

void HandoverListener::onReadable(QLocalSocket *socket)
{
    QByteArray buffer = socket->property("received").toByteArray();
    // At most one byte over the limit is held, which is enough for decode() to answer Invalid.
    buffer += socket->read(InstanceMessage::kLargest + 1 - buffer.size());
    QStringList paths;
    switch (InstanceMessage::decode(buffer, &paths)) {
    case InstanceMessage::Result::Incomplete:
        socket->setProperty("received", buffer);
        return;
    case InstanceMessage::Result::Invalid:
        socket->abort();
        return;
    case InstanceMessage::Result::Complete:
        socket->write(InstanceMessage::kAccepted);
        socket->flush();
        socket->disconnectFromServer();
        emit received(paths);
        return;
    }
}
