// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleInstance.h"

#include "services/AppInfo.h"
#include "shell/HandoverListener.h"
#include "shell/InstanceMessage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kConnectMilliseconds = 1000;
constexpr int kLockMilliseconds = 10000;
constexpr int kLockStepMilliseconds = 250;
// A socket path must fit in the system's socket address.
constexpr int kLongestSocketPath = 100;

// The process at the other end of a connected local socket, or 0 when unknown.
qint64 peerProcess(const QLocalSocket &socket)
{
    struct ucred peer
    {
    };
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return 0;
    return peer.pid;
}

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

SingleInstance::~SingleInstance()
{
    stopListening();
}

void SingleInstance::stopListening()
{
    if (!m_thread)
        return;
    // The listener goes on its own thread, where its sockets live; its socket file goes
    // with it.
    HandoverListener *listener = std::exchange(m_listener, nullptr);
    QMetaObject::invokeMethod(
        listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete std::exchange(m_thread, nullptr);
}

bool SingleInstance::isListening() const
{
    return m_listener != nullptr;
}

bool SingleInstance::handOverOrListen(const QStringList &paths)
{
    m_failure.clear();
    if (m_path.isEmpty())
        return false;
    // Two starts at once must not both decide that nobody is listening.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    QElapsedTimer waited;
    waited.start();
    while (!lock.tryLock(kLockStepMilliseconds)) {
        // Whoever holds the lock is slow to decide (many starts at once on a loaded
        // machine); a frame that listens takes files all the same, so ask it meanwhile.
        if (paths.isEmpty())
            return false;
        bool connected = false;
        if (connectAndHandOver(paths, &connected) || connected)
            return m_failure.isEmpty();
        if (waited.elapsed() < kLockMilliseconds)
            continue;
        qint64 holder = 0;
        QString host, application;
        lock.getLockInfo(&holder, &host, &application);
        m_failure =
            QStringLiteral(
                "Another start of %1 (process %2) has not settled which window shows files, "
                "so these were not opened, to keep each file in one window. Try again.")
                .arg(appTitle())
                .arg(holder);
        return false;
    }
    bool connected = false;
    if (paths.isEmpty()) {
        // Someone listens and keeps the name; without files there is nothing to ask.
        QLocalSocket socket;
        socket.connectToServer(m_path);
        if (socket.waitForConnected(kConnectMilliseconds))
            return false;
    } else if (connectAndHandOver(paths, &connected) || connected) {
        return m_failure.isEmpty();
    }
    listen();
    return false;
}

bool SingleInstance::connectAndHandOver(const QStringList &paths, bool *connected)
{
    *connected = false;
    qint64 frame = 0;
    const auto refuse = [&] {
        const QString running =
            frame > 0 ? QStringLiteral("%1 (process %2)").arg(appTitle()).arg(frame) : appTitle();
        m_failure =
            QStringLiteral(
                "%1 is already running, but it did not take the files within %2 seconds, so "
                "they were not opened here either, to keep each file in one window. Try again "
                "once it answers.")
                .arg(running)
                .arg(kAnswerMilliseconds / 1000);
        return false;
    };
    // One message a connection: a long list goes in several.
    for (const QStringList &piece : InstanceMessage::split(paths)) {
        QLocalSocket socket;
        socket.connectToServer(m_path);
        if (!socket.waitForConnected(kConnectMilliseconds))
            return *connected ? refuse() : false; // gone part way: some files went, some not
        *connected = true;
        frame = peerProcess(socket);
        if (!handOver(socket, piece))
            return refuse();
    }
    return *connected;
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
    while (answer.size() < InstanceMessage::kAccepted.size() &&
           socket.waitForReadyRead(kAnswerMilliseconds))
        answer += socket.readAll();
    return answer.startsWith(InstanceMessage::kAccepted);
}

bool SingleInstance::listen()
{
    auto *listener = new HandoverListener(m_path);
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("handover"));
    listener->moveToThread(thread);
    thread->start();
    bool listening = false;
    QMetaObject::invokeMethod(
        listener, [&] { listening = listener->listen(); }, Qt::BlockingQueuedConnection);
    if (!listening) {
        QMetaObject::invokeMethod(
            listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
        thread->quit();
        thread->wait();
        delete thread;
        return false;
    }
    m_thread = thread;
    m_listener = listener;
    // Delivered through this thread's event loop, after the sender has its answer.
    connect(listener, &HandoverListener::received, this, &SingleInstance::deliver,
            Qt::QueuedConnection);
    return true;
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
