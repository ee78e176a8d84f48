// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFileIo.h"

#include "text/InPlaceSave.h"
#include "text/PrivateFolder.h"
#include "text/RegularHandle.h"
#include "text/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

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

using SafeWrite::systemError;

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
    struct stat status;
    RegularHandle::Failure failure;
    const int fd =
        RegularHandle::open(QFile::encodeName(file.fileName()), O_RDONLY, &status, &failure);
    if (fd < 0) {
        *error = failure == RegularHandle::Failure::Open ? systemError(errno)
                 : S_ISDIR(status.st_mode) ? QStringLiteral("It is a folder, not a file.")
                                           : notRegular();
        return false;
    }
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

// The bytes of a save, through the test seam when one is set.
bool writeThroughSeam(int fd, QByteArrayView bytes, QString *error)
{
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::DontCloseHandle)) {
        *error = reasonOf(file, QStringLiteral("The file cannot be written."));
        return false;
    }
    const QByteArray whole = QByteArray::fromRawData(bytes.data(), bytes.size());
    if (g_saveWriter(file, whole) != bytes.size()) {
        *error = reasonOf(
            file, QStringLiteral("Not all of the text could be written; the disk may be full."));
        return false;
    }
    return true;
}

// A backup's name that is free in folder.
QString freeBackupName(const QString &folder, const QString &name, bool beside)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        QString tail;
        for (int i = 0; i < 6; ++i)
            tail += QLatin1Char(
                kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        const QString path =
            folder + QLatin1Char('/') + InPlaceSave::backupName(name, tail, beside);
        struct stat status
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT)
            return path;
    }
    return QString();
}

// A new file holding bytes, forced to disk with its folder, under a name of its own in
// folder. Before its first byte the journal names it (*journal, empty when no journal
// could be written).
QString writeBackup(const QString &folder, bool beside, const QString &target,
                    const QByteArray &bytes, QString *journal)
{
    const QString backup = freeBackupName(folder, QFileInfo(target).fileName(), beside);
    if (backup.isEmpty())
        return QString();
    QString unused;
    *journal = InPlaceSave::begin(target, backup, &unused, bytes.size());
    InPlaceSave::step("journal");
    SafeWrite::Options options;
    options.temporary = InPlaceSave::partOf(backup);
    if (SafeWrite::replace(backup, bytes, &unused, options) != SafeWrite::Result::Written) {
        InPlaceSave::abandon(*journal, QString());
        journal->clear();
        return QString();
    }
    return backup;
}

// The old bytes go to a backup beside the file, or else into the user's cache folder;
// then the new bytes are written into the file itself. If that fails, the old bytes are
// put back; only when that fails too does the backup stay, and the message names it.
bool writeInPlace(const QString &target, const struct stat &old, const QByteArray &bytes, QString *error)
{
    struct stat now;
    RegularHandle::Failure failure;
    const int fd =
        RegularHandle::open(QFile::encodeName(target), O_RDWR | O_NOFOLLOW, &now, &failure);
    if (fd < 0 && failure == RegularHandle::Failure::Open) {
        *error = systemError(errno);
        return false;
    }
    if (fd < 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino) {
        if (fd >= 0)
            ::close(fd);
        *error = QStringLiteral("It was replaced while it was being saved.");
        return false;
    }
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
    QString backup = writeBackup(info.absolutePath(), true, target, previous, &journal);
    if (backup.isEmpty()) {
        const QString cache = InPlaceSave::cacheFolder();
        QString unused;
        if (PrivateFolder::make(cache, QLatin1String(InPlaceSave::kBackupFolder), &unused))
            backup = writeBackup(InPlaceSave::backupFolder(), false, target, previous, &journal);
    }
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

    // A file its owner made read-only is not replaced behind their back.
    if (replacing && !info.isWritable()) {
        *error = QStringLiteral("The file is read-only.");
        return false;
    }
    SafeWrite::Options options;
    options.mode = 0666; // a new file as any program makes it: the umask decides
    if (g_saveWriter)
        options.write = writeThroughSeam;
    if (replacing)
        options.prepare = [&old](int fd, QString *why) {
            // The new file is the saver's; give it the old one's owner, or write in place
            // when that is not allowed (an empty reason). The mode comes after, as a change
            // of owner clears set-id bits.
            struct stat made
            {
            };
            if (::fstat(fd, &made) == 0 &&
                (made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
                ::fchown(fd, old.st_uid, old.st_gid) != 0)
                return false;
            // QFileInfo's permissions mix in what the current user may do, which for root
            // would turn a read-only file writable: take the mode bits themselves.
            if (::fchmod(fd, old.st_mode & 0777) != 0) {
                *why = QStringLiteral("Its permissions cannot be kept: ") + systemError(errno);
                return false;
            }
            return true;
        };
    QString reason;
    switch (SafeWrite::replace(target, bytes, &reason, options)) {
    case SafeWrite::Result::Written:
        return true;
    case SafeWrite::Result::NoNewFile:
        // The folder cannot take a new file (read-only), but the file itself may be writable.
        if (replacing && info.isWritable())
            return writeInPlace(target, old, bytes, error);
        if (replacing)
            *error = QStringLiteral("The file is read-only.");
        else
            *error = QStringLiteral("A new file cannot be made in its folder (%1).")
                         .arg(reason.chopped(1));
        return false;
    case SafeWrite::Result::NotPrepared:
        if (reason.isEmpty())
            return writeInPlace(target, old, bytes, error);
        *error = reason;
        return false;
    case SafeWrite::Result::Failed:
        break;
    }
    *error = reason.startsWith(QLatin1String("Not all"))
                 ? reason
                 : QStringLiteral("The text could not be written out: ") + reason;
    return false;
}

void setSaveWriterForTesting(SaveWriter writer) { g_saveWriter = writer; }
