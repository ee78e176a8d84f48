// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/RecoveryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kSuffix = QStringLiteral(".recovery");
const QString kLockSuffix = QStringLiteral(".lock");

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
}

// Writes bytes to path through a new file beside it (0600), synced, then renamed over it.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".new"));
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = systemError();
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = systemError();
            ::close(fd);
            ::unlink(temporary.constData());
            return false;
        }
        done += n;
    }
    if (::fsync(fd) != 0) {
        *error = systemError();
        ::close(fd);
        ::unlink(temporary.constData());
        return false;
    }
    ::close(fd);
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        *error = systemError();
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}
} // namespace

// What the worker threads share with the folder: which files are still wanted. A write
// renames its file into place only while it is, under the same lock that remove() takes,
// so a file removed while it was being written never comes back.
struct RecoveryFolder::Shared
{
    QMutex mutex;
    QSet<QString> wanted;
};

QString RecoveryFolder::defaultPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/tintpad/recovery");
}

RecoveryFolder::RecoveryFolder(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_frame(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_shared(std::make_shared<Shared>())
{
    if (!QDir().mkpath(path) || ::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        return;
    m_lock = std::make_unique<QLockFile>(QDir(path).filePath(m_frame + kLockSuffix));
    // Only a dead owner makes a lock stale, never its age: a frame runs for days.
    m_lock->setStaleLockTime(0);
    m_usable = m_lock->tryLock(0);
}

RecoveryFolder::~RecoveryFolder()
{
    // Writes still under way finish or find their file no longer wanted.
    QMutexLocker locker(&m_shared->mutex);
    m_shared->wanted.clear();
}

QString RecoveryFolder::fileFor(int document) const
{
    return QDir(m_path).filePath(QStringLiteral("%1-%2%3").arg(m_frame).arg(document).arg(kSuffix));
}

void RecoveryFolder::write(int document, RecoveryRecord record)
{
    const QString file = fileFor(document);
    {
        QMutexLocker locker(&m_shared->mutex);
        m_shared->wanted.insert(file);
    }
    QPointer<RecoveryFolder> self(this);
    std::shared_ptr<Shared> shared = m_shared;
    QThreadPool::globalInstance()->start(
        [self, shared, file, document, record = std::move(record)] {
            const QByteArray bytes = RecoveryFile::write(record);
            QString error;
            bool ok = false;
            {
                // The rename happens under the lock; the write itself does not need it, but
                // files of one frame are written one at a time anyway.
                QMutexLocker locker(&shared->mutex);
                if (!shared->wanted.contains(file))
                    return;
                ok = writeAtomically(file, bytes, &error);
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, document, ok, error] {
                    if (self)
                        emit self->written(document, ok, error);
                },
                Qt::QueuedConnection);
        });
}

bool RecoveryFolder::writeNow(int document, const RecoveryRecord &record)
{
    const QString file = fileFor(document);
    QMutexLocker locker(&m_shared->mutex);
    m_shared->wanted.insert(file);
    QString error;
    return writeAtomically(file, RecoveryFile::write(record), &error);
}

void RecoveryFolder::remove(int document)
{
    const QString file = fileFor(document);
    QMutexLocker locker(&m_shared->mutex);
    m_shared->wanted.remove(file);
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".new"));
}

QList<RecoveryFolder::Orphan> RecoveryFolder::orphans(QStringList *damaged) const
{
    QList<Orphan> found;
    const QDir dir(m_path);
    QFileInfoList files = dir.entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files,
                                            QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : files) {
        const QString name = info.fileName();
        const QString frame = name.section(QLatin1Char('-'), 0, -2);
        if (frame.isEmpty() || frame == m_frame)
            continue;
        // A frame that still runs holds its lock; a lock whose process is gone is stale
        // and is taken here.
        QLockFile lock(dir.filePath(frame + kLockSuffix));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        QFile file(info.filePath());
        QString error;
        std::optional<RecoveryRecord> record;
        if (file.open(QIODevice::ReadOnly))
            record = RecoveryFile::read(file.readAll(), &error);
        else
            error = file.errorString();
        file.close();
        if (record) {
            found << Orphan{info.filePath(), *record};
        } else {
            const QString aside = info.filePath() + QStringLiteral(".damaged");
            QFile::remove(aside);
            if (QFile::rename(info.filePath(), aside))
                *damaged << aside;
        }
    }
    return found;
}

void RecoveryFolder::removeOrphans(const QList<Orphan> &orphans) const
{
    QSet<QString> frames;
    for (const Orphan &orphan : orphans) {
        QFile::remove(orphan.file);
        frames.insert(QFileInfo(orphan.file).fileName().section(QLatin1Char('-'), 0, -2));
    }
    const QDir dir(m_path);
    for (const QString &frame : frames)
        if (dir.entryList({frame + QStringLiteral("-*") + kSuffix}, QDir::Files).isEmpty())
            QFile::remove(dir.filePath(frame + kLockSuffix));
}
