// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/InPlaceSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <optional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

InPlaceSave::StepHook g_hook = nullptr;

const QByteArray kMagic = QByteArrayLiteral("TINTPAD IN-PLACE SAVE 1\n");
const QByteArray kBackingUp = QByteArrayLiteral("backing up");
const QByteArray kWriting = QByteArrayLiteral("writing");
const QByteArray kDone = QByteArrayLiteral("done");

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
}

// A new name in a folder lasts a crash only once the folder itself is synced.
void syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray journalText(const QString &target, const QString &backup, const QByteArray &state)
{
    return kMagic + QFile::encodeName(target) + '\n' + QFile::encodeName(backup) + '\n' + state +
           '\n';
}

// Writes bytes to path by way of a synced new file renamed over it.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".new"));
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = systemError();
        return false;
    }
    const bool ok =
        ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    if (!ok)
        *error = systemError();
    ::close(fd);
    if (!ok || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        if (ok)
            *error = systemError();
        ::unlink(temporary.constData());
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

struct Journal
{
    QString target, backup;
    QByteArray state;
};

std::optional<Journal> readJournal(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.read(64 * 1024);
    if (!text.startsWith(kMagic))
        return std::nullopt;
    const QList<QByteArray> lines = text.mid(kMagic.size()).split('\n');
    if (lines.size() < 3 || lines[0].isEmpty() || lines[1].isEmpty() ||
        (lines[2] != kBackingUp && lines[2] != kWriting && lines[2] != kDone))
        return std::nullopt;
    return Journal{QFile::decodeName(lines[0]), QFile::decodeName(lines[1]), lines[2]};
}

} // namespace

namespace InPlaceSave {

QString journalFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/tintpad/saves");
}

QString begin(const QString &target, const QString &backup, QString *error)
{
    const QString folder = journalFolder();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("The folder %1 cannot be made.").arg(folder);
        return QString();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // Named afresh and written whole at once: a journal is never found half-made.
    const QString path =
        folder + QStringLiteral("/save-%1.journal").arg(QUuid::createUuid().toString(QUuid::Id128));
    if (!writeWhole(path, journalText(target, backup, kBackingUp), error))
        return QString();
    return path;
}

void backedUp(const QString &journal)
{
    if (journal.isEmpty())
        return;
    const std::optional<Journal> j = readJournal(journal);
    if (!j)
        return;
    // The backup's name in its folder must last a crash as well.
    syncFolder(QFileInfo(j->backup).absolutePath());
    QString unused;
    writeWhole(journal, journalText(j->target, j->backup, kWriting), &unused);
}

void finish(const QString &journal, const QString &backup)
{
    if (!journal.isEmpty()) {
        const std::optional<Journal> j = readJournal(journal);
        QString unused;
        if (j)
            writeWhole(journal, journalText(j->target, j->backup, kDone), &unused);
    }
    step("done");
    QFile::remove(backup);
    if (!journal.isEmpty())
        QFile::remove(journal);
}

void abandon(const QString &journal, const QString &backup)
{
    if (!backup.isEmpty())
        QFile::remove(backup);
    if (!journal.isEmpty())
        QFile::remove(journal);
}

QList<Unfinished> unfinished(const QString &target)
{
    QList<Unfinished> found;
    const QDir dir(journalFolder());
    // The same file under any of its names (a hard link is a name of its own).
    struct stat wanted
    {
    };
    const bool any = target.isEmpty();
    if (!any && ::stat(QFile::encodeName(target).constData(), &wanted) != 0)
        return found;
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.journal")}, QDir::Files,
                                                   QDir::Time | QDir::Reversed)) {
        const std::optional<Journal> j = readJournal(info.filePath());
        if (!j)
            continue;
        if (j->state != kWriting || !QFileInfo::exists(j->backup)) {
            // Finished, or the file not yet touched (the backup in part), or nothing left
            // to put back: the file holds the only version there is.
            QFile::remove(j->backup);
            QFile::remove(info.filePath());
            continue;
        }
        struct stat named
        {
        };
        if (!any && (::stat(QFile::encodeName(j->target).constData(), &named) != 0 ||
                     named.st_dev != wanted.st_dev || named.st_ino != wanted.st_ino))
            continue;
        found << Unfinished{info.filePath(), j->target, j->backup};
    }
    return found;
}

bool restore(const Unfinished &save, QString *error)
{
    QFile backup(save.backup);
    if (!backup.open(QIODevice::ReadOnly)) {
        *error = backup.errorString();
        return false;
    }
    const QByteArray old = backup.readAll();
    if (backup.error() != QFileDevice::NoError) {
        *error = backup.errorString();
        return false;
    }
    const int fd = ::open(QFile::encodeName(save.target).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = systemError();
        return false;
    }
    qsizetype done = 0;
    while (done < old.size()) {
        const ssize_t n =
            ::pwrite(fd, old.constData() + done, size_t(old.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool ok =
        done == old.size() && ::ftruncate(fd, off_t(old.size())) == 0 && ::fsync(fd) == 0;
    if (!ok)
        *error = systemError();
    ::close(fd);
    if (!ok)
        return false;
    keepNew(save);
    return true;
}

void keepNew(const Unfinished &save)
{
    QFile::remove(save.backup);
    QFile::remove(save.journal);
}

void setStepHookForTesting(StepHook hook)
{
    g_hook = hook;
}

void step(const char *name)
{
    if (g_hook)
        g_hook(name);
}

} // namespace InPlaceSave
