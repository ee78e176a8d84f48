// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFileIo.h"

#include "text/InPlaceSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

SaveWriter g_saveWriter = nullptr;

// Symbolic links followed this far at most, as the kernel does.
constexpr int kMaxLinkHops = 40;

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)) + QLatin1Char('.'); }

QString notRegular() { return QStringLiteral("It is not a regular file (a device, a FIFO or a socket)."); }

// A file device's own reason, or fallback when it has none.
QString reasonOf(const QFileDevice &file, const QString &fallback)
{
    return file.error() == QFileDevice::NoError ? fallback : file.errorString();
}

// The file a path finally names, following symbolic links, even a dangling last one
// (saving through it creates the file it points to).
bool resolveLinks(const QString &path, QString *target, QString *error)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink()) {
            *target = current;
            return true;
        }
        current = info.symLinkTarget();
        if (current.isEmpty())
            break;
    }
    *error = QStringLiteral("Its symbolic links cannot be followed.");
    return false;
}

} // namespace

bool openRegularFile(QFile &file, QString *error)
{
    const QFileInfo info(file.fileName());
    if (!info.exists()) {
        *error = QStringLiteral("The file does not exist.");
        return false;
    }
    if (info.isDir()) {
        *error = QStringLiteral("It is a folder, not a file.");
        return false;
    }
    if (!info.isFile()) {
        *error = notRegular();
        return false;
    }
    // Something else may take the name's place after the check: open without blocking
    // and check the handle itself.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = S_ISDIR(status.st_mode) ? QStringLiteral("It is a folder, not a file.") : notRegular();
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = reasonOf(file, QStringLiteral("It cannot be opened."));
        ::close(fd);
        return false;
    }
    return true;
}

namespace {

// Writes all of bytes at the start of fd's file and cuts the file to their length, then
// forces it to disk. Through the test seam when one is set and seam is true.
bool overwrite(QFile &file, const QByteArray &bytes, bool seam, QString *error)
{
    if (!file.seek(0)) {
        *error = reasonOf(file, QStringLiteral("The file cannot be written."));
        return false;
    }
    const qint64 written = seam && g_saveWriter ? g_saveWriter(file, bytes) : file.write(bytes);
    if (written != bytes.size() || !file.flush()) {
        *error = reasonOf(file, QStringLiteral("Not all of the text could be written; the disk may be full."));
        return false;
    }
    if (::ftruncate(file.handle(), bytes.size()) != 0 || ::fsync(file.handle()) != 0) {
        *error = QStringLiteral("The text could not be written out: ") + systemError(errno);
        return false;
    }
    return true;
}

// A new file holding bytes, forced to disk, under a name of its own in folder. Before its
// first byte the journal names it (*journal, empty when no journal could be written).
QString writeBackup(const QString &folder, const QString &name, const QString &target,
                    const QByteArray &bytes, QString *journal)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    QTemporaryFile backup(folder + QLatin1Char('/') + name + QStringLiteral(".backup-XXXXXX"));
    backup.setAutoRemove(false);
    if (!backup.open())
        return QString();
    QString unused;
    *journal = InPlaceSave::begin(target, backup.fileName(), &unused);
    InPlaceSave::step("journal");
    if (backup.write(bytes) != bytes.size() || !backup.flush() || ::fsync(backup.handle()) != 0) {
        backup.remove();
        InPlaceSave::abandon(*journal, QString());
        journal->clear();
        return QString();
    }
    return backup.fileName();
}

// The old bytes go to a backup beside the file, or else into the user's cache folder;
// then the new bytes are written into the file itself. If that fails, the old bytes are
// put back; only when that fails too does the backup stay, and the message names it.
bool writeInPlace(const QString &target, const struct stat &old, const QByteArray &bytes, QString *error)
{
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino || !S_ISREG(now.st_mode)) {
        ::close(fd);
        *error = QStringLiteral("It was replaced while it was being saved.");
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = reasonOf(file, QStringLiteral("It cannot be opened."));
        return false;
    }
    const QByteArray previous = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    const QFileInfo info(target);
    // The journal names the file and its backup before either is written, so a crash part
    // way leaves the next start a way to put the old bytes back.
    QString journal;
    QString backup = writeBackup(info.absolutePath(), QLatin1Char('.') + info.fileName(), target,
                                 previous, &journal);
    if (backup.isEmpty())
        backup =
            writeBackup(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                            QStringLiteral("/tintpad/backups"),
                        info.fileName(), target, previous, &journal);
    if (backup.isEmpty()) {
        *error = QStringLiteral("It has to be written in place, and no backup of it could be made beside it or "
                                "in the cache folder; it was not changed.");
        return false;
    }
    // The backup is whole and on disk: from here the file itself changes.
    InPlaceSave::backedUp(journal);
    InPlaceSave::step("backup");
    QString reason;
    if (overwrite(file, bytes, true, &reason)) {
        InPlaceSave::step("written");
        InPlaceSave::finish(journal, backup);
        return true;
    }
    QString unused;
    if (overwrite(file, previous, false, &unused)) {
        InPlaceSave::abandon(journal, backup);
        *error = reason + QStringLiteral(" The file was put back as it was.");
    } else {
        *error = reason + QStringLiteral(" The file could not be put back as it was; its old text is in \"%1\".")
                              .arg(QDir::toNativeSeparators(backup));
    }
    return false;
}

// A file whose ACL lives in an extended attribute, which a new file would not get.
bool hasAccessControlList(const QString &path)
{
    return ::getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", nullptr, 0) >= 0;
}

} // namespace

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    QString target;
    if (!resolveLinks(path, &target, error))
        return false;
    const QFileInfo info(target);
    const bool replacing = info.exists();
    if (info.isDir()) {
        *error = QStringLiteral("It is a folder, not a file.");
        return false;
    }
    // Moving a new file over a device or a FIFO would destroy it.
    if (replacing && !info.isFile()) {
        *error = notRegular();
        return false;
    }
    struct stat old {};
    if (replacing && ::stat(QFile::encodeName(target).constData(), &old) != 0) {
        *error = systemError(errno);
        return false;
    }
    // A new file moved into place would split the file's other names off, or lose its
    // ACL: write into the file itself.
    if (replacing && (old.st_nlink > 1 || hasAccessControlList(target)))
        return writeInPlace(target, old, bytes, error);

    QSaveFile file(target);
    // Never write into the old file without the backup that writeInPlace makes.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        // The folder cannot take a new file (read-only), but the file itself may be writable.
        if (replacing && info.isWritable())
            return writeInPlace(target, old, bytes, error);
        // Qt's own texts name the path again and end without a full stop.
        if (replacing)
            *error = QStringLiteral("The file is read-only.");
        else if (file.error() == QFileDevice::NoError)
            *error = QStringLiteral("A new file cannot be made in its folder.");
        else
            *error = QStringLiteral("A new file cannot be made in its folder (%1).")
                         .arg(file.errorString());
        return false;
    }
    if (replacing) {
        // The new file is the saver's; give it the old one's owner, or write in place when
        // that is not allowed. The mode comes after, as a change of owner clears set-id bits.
        struct stat made {};
        if (::fstat(file.handle(), &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
            ::fchown(file.handle(), old.st_uid, old.st_gid) != 0) {
            file.cancelWriting();
            return writeInPlace(target, old, bytes, error);
        }
        // QFileInfo's permissions mix in what the current user may do, which for root would
        // turn a read-only file writable: take the mode bits themselves.
        if (::fchmod(file.handle(), old.st_mode & 0777) != 0) {
            *error = QStringLiteral("Its permissions cannot be kept: ") + systemError(errno);
            file.cancelWriting();
            return false;
        }
    }
    const qint64 written = g_saveWriter ? g_saveWriter(file, bytes) : file.write(bytes);
    if (written != bytes.size()) {
        *error = reasonOf(file, QStringLiteral("Not all of the text could be written; the disk may be full."));
        file.cancelWriting();
        return false;
    }
    if (!file.flush() || ::fsync(file.handle()) != 0) {
        *error = reasonOf(file, QStringLiteral("The text could not be written out; the disk may be full."));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = reasonOf(file, QStringLiteral("The new file could not be put in place."));
        return false;
    }
    return true;
}

void setSaveWriterForTesting(SaveWriter writer) { g_saveWriter = writer; }
