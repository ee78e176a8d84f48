// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/RecoveryFolder.h"

#include "text/PrivateFolder.h"
#include "text/RunningCopy.h"
#include "text/SafeWrite.h"
#include "text/TrustedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QSysInfo>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kSuffix = QStringLiteral(".recovery");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kPartSuffix = QStringLiteral(".new");
// A record holds the editor's text and a style a byte, each at most what the editor holds
// (INT_MAX bytes), and its looks and caption, far less than the rest: no recovery file is
// larger, so nothing larger is read.
constexpr qint64 kLargestRecord = 2 * qint64(INT_MAX) + (qint64(16) << 20);
// A lock holds a process number, a program name and a host name.
constexpr qint64 kLargestLock = 4096;

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    SafeWrite::Options options;
    options.temporary = path + kPartSuffix;
    return SafeWrite::replace(path, bytes, error, options) == SafeWrite::Result::Written;
}

// What a lock's text says: "pid\nprogram\nhost\n", as QLockFile writes it. True when it
// names a running copy of this program of this user (or a frame on another machine, which
// cannot be asked).
bool namesRunningFrame(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3)
        return false;
    bool ok = false;
    const qint64 pid = lines.at(0).toLongLong(&ok);
    if (!ok)
        return false;
    const QByteArray host = lines.at(2);
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8())
        return true;
    return RunningCopy::is(pid);
}

// A frame runs while it holds its lock: QLockFile keeps an flock on the file, which the
// system lets go when the process ends, however it ends. Where flock is not to be had,
// the lock's text is asked. Anything but a regular file of this user names no frame.
bool frameRuns(const QString &lockPath)
{
    const QByteArray name = QFile::encodeName(lockPath);
    struct stat before
    {
    };
    if (::lstat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode) ||
        before.st_uid != ::geteuid())
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    bool runs = false;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
        status.st_size <= kLargestLock) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            ::flock(fd, LOCK_UN);
        } else if (errno == EWOULDBLOCK) {
            runs = true;
        } else {
            QByteArray text(qsizetype(status.st_size), '\0');
            runs = ::pread(fd, text.data(), size_t(text.size()), 0) == text.size() &&
                   namesRunningFrame(text);
        }
    }
    ::close(fd);
    return runs;
}

QString named(const QString &path, const QString &why)
{
    return QStringLiteral("\"%1\" (%2)").arg(QDir::toNativeSeparators(path), why);
}

// "frame-3.recovery" -> "frame"; the frame's name holds dashes of its own.
QString frameOf(const QString &name)
{
    return name.section(QLatin1Char('-'), 0, -2);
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
    // The folder and the one above it (tintpad/) are the program's own.
    const QFileInfo folder(path);
    const QFileInfo above(folder.absolutePath());
    QString why;
    bool refused = false;
    if (!PrivateFolder::make(above.absolutePath(),
                             above.fileName() + QLatin1Char('/') + folder.fileName(), &why,
                             &refused)) {
        // One that cannot be made is said as before; one not to be trusted says why.
        m_problem = refused ? why
                            : QStringLiteral("its folder \"%1\" cannot be written.")
                                  .arg(QDir::toNativeSeparators(path));
        return;
    }
    m_lock = std::make_unique<QLockFile>(QDir(path).filePath(m_frame + kLockSuffix));
    // Only a dead owner makes a lock stale, never its age: a frame runs for days.
    m_lock->setStaleLockTime(0);
    m_usable = m_lock->tryLock(0);
    if (!m_usable)
        m_problem = QStringLiteral("its folder \"%1\" cannot be written.")
                        .arg(QDir::toNativeSeparators(path));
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
    m_ignored.clear();
    QString why;
    if (!PrivateFolder::check(m_path, &why)) {
        m_ignored << why;
        return found;
    }
    const QDir dir(m_path);
    // Every name, links and FIFOs included, so each is looked at by what it is.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDir::Time | QDir::Reversed);
    QMap<QString, bool> runs; // frame -> whether it still runs
    const auto frameRunsNow = [&](const QString &frame) {
        auto it = runs.find(frame);
        if (it == runs.end())
            it = runs.insert(frame,
                             frame == m_frame || frameRuns(dir.filePath(frame + kLockSuffix)));
        return *it;
    };
    for (const QFileInfo &info : entries) {
        const QString name = info.fileName();
        const bool part = name.endsWith(kSuffix + kPartSuffix);
        if (!name.endsWith(kSuffix) && !part && !name.endsWith(kLockSuffix))
            continue;
        const QString frame =
            name.endsWith(kLockSuffix) ? name.chopped(kLockSuffix.size()) : frameOf(name);
        if (frame.isEmpty() || frameRunsNow(frame))
            continue;
        // A frame that ended: a file it was writing when it was stopped, and its lock, go.
        if (part || name.endsWith(kLockSuffix)) {
            TrustedFile::removeOwn(info.filePath());
            continue;
        }
        TrustedFile file;
        if (!file.open(info.filePath(), &why)) {
            m_ignored << named(info.filePath(), why);
            continue;
        }
        std::optional<RecoveryRecord> record;
        if (const std::optional<QByteArray> bytes = file.readAll(kLargestRecord, &why))
            record = RecoveryFile::read(*bytes, &why);
        file.close();
        if (record) {
            found << Orphan{info.filePath(), *record};
        } else {
            const QString aside = info.filePath() + QStringLiteral(".damaged");
            if (::rename(QFile::encodeName(info.filePath()).constData(),
                         QFile::encodeName(aside).constData()) == 0)
                *damaged << aside;
        }
    }
    return found;
}

void RecoveryFolder::removeOrphans(const QList<Orphan> &orphans) const
{
    QSet<QString> frames;
    for (const Orphan &orphan : orphans) {
        TrustedFile::removeOwn(orphan.file);
        frames.insert(frameOf(QFileInfo(orphan.file).fileName()));
    }
    const QDir dir(m_path);
    for (const QString &frame : frames)
        if (dir.entryList({frame + QStringLiteral("-*") + kSuffix}, QDir::Files).isEmpty())
            TrustedFile::removeOwn(dir.filePath(frame + kLockSuffix));
}
