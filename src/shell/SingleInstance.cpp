// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleInstance.h"

#include "shell/InstanceMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace {
const QByteArray kAccepted = QByteArrayLiteral("K");
constexpr int kConnectMilliseconds = 1000;
constexpr int kLockMilliseconds = 3000;
// A sender that sends nothing for this long is dropped.
constexpr int kReadMilliseconds = 5000;
// A socket path must fit in the system's socket address.
constexpr int kLongestSocketPath = 100;

bool isPrivateFolder(const QString &dir)
{
    const QFileInfo info(dir);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid() && !(info.permissions() & others);
}

QString displayName()
{
    const QString platform = QGuiApplication::platformName();
    QString display = qEnvironmentVariable(platform == QLatin1String("wayland") ? "WAYLAND_DISPLAY" : "DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral("default");
    QString name = platform + QLatin1Char('-') + display;
    return name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
}
} // namespace

QString SingleInstance::defaultSocketPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !isPrivateFolder(dir))
        return {};
    const QString path = QDir(dir).filePath(QStringLiteral("tintpad-") + displayName());
    return QFile::encodeName(path).size() <= kLongestSocketPath ? path : QString();
}

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_path(socketPath)
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

void SingleInstance::stopListening()
{
    if (!m_server)
        return;
    m_server->close(); // removes the socket's name, so nobody reaches this run any more
    delete m_server;
    m_server = nullptr;
}

bool SingleInstance::handOverOrListen(const QStringList &paths)
{
    if (m_path.isEmpty())
        return false;
    // Two starts at once must not both decide that nobody is listening.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockMilliseconds))
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (socket.waitForConnected(kConnectMilliseconds)) {
        // Someone listens and keeps the name; without files there is nothing to ask.
        if (paths.isEmpty())
            return false;
        return handOver(socket, paths);
    }
    listen();
    return false;
}

bool SingleInstance::handOver(QLocalSocket &socket, const QStringList &paths)
{
    const QByteArray message = InstanceMessage::encode(paths);
    if (message.isEmpty())
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kAnswerMilliseconds))
            return false;
    // The answer comes once the message has been read whole and found sound.
    QByteArray answer;
    while (answer.size() < kAccepted.size() && socket.waitForReadyRead(kAnswerMilliseconds))
        answer += socket.readAll();
    return answer.startsWith(kAccepted);
}

bool SingleInstance::listen()
{
    // Nobody answers on the socket: whatever file is there is left from a run that
    // ended without removing it.
    QLocalServer::removeServer(m_path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (m_server->listen(m_path))
        return true;
    delete m_server;
    m_server = nullptr;
    return false;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
        QTimer::singleShot(kReadMilliseconds, socket, [socket] { socket->abort(); });
        onReadable(socket);
    }
}

void SingleInstance::onReadable(QLocalSocket *socket)
{
    QByteArray buffer = socket->property("received").toByteArray();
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
        socket->write(kAccepted);
        socket->flush();
        socket->disconnectFromServer();
        // Opened from the event loop, so the sender has its answer at once.
        QTimer::singleShot(0, this, [this, paths] { deliver(paths); });
        return;
    }
}

void SingleInstance::setHandler(std::function<void(const QStringList &)> handler)
{
    m_handler = std::move(handler);
    const QList<QStringList> pending = std::exchange(m_pending, {});
    for (const QStringList &paths : pending)
        deliver(paths);
}

void SingleInstance::deliver(const QStringList &paths)
{
    if (m_handler)
        m_handler(paths);
    else
        m_pending << paths;
}
