// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/InPlaceSave.h"

#include "text/PrivateFolder.h"
#include "text/RegularHandle.h"
#include "text/RunningCopy.h"
#include "text/SafeWrite.h"
#include "text/TrustedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps a small journal on disk for each save that overwrites a file in place, so that a save cut
// short can be undone later. begin() writes it as "backing up", backedUp() turns it to "writing",
// and finish() turns it to "done" before removing backup and journal; abandon() removes both
// without a new state. A later unfinished() clears what needs no decision and lists the saves
// stopped while writing, for restore() or keepNew(). The state word decides whether a backup is
// offered or deleted, so the calls must keep this order.
InPlaceSave::StepHook g_hook = nullptr;

// Version 1 kept one name a line, so a name holding a line feed could not be read back;
// version 2 gives each name's length in bytes before it. Both are read.
const QByteArray kMagic1 = QByteArrayLiteral("TINTPAD IN-PLACE SAVE 1\n");
const QByteArray kMagic2 = QByteArrayLiteral("TINTPAD IN-PLACE SAVE 2\n");
// These words are part of the file format: with another spelling, knownState() would refuse the
// journals already on disk.
const QByteArray kBackingUp = QByteArrayLiteral("backing up");
const QByteArray kWriting = QByteArrayLiteral("writing");
const QByteArray kDone = QByteArrayLiteral("done");
// Two paths and a little more: a journal any larger was not written here.
constexpr qint64 kLargestJournal = 64 * 1024;
// Two names of this length take 32768 bytes together, which still fits in kLargestJournal.
constexpr int kLargestName = 16 * 1024;

QString stateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value counts as unset, since the folder would otherwise change with the current
    // directory.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state);
}
// Kept apart from stateFolder() because PrivateFolder::make() tightens only these two folders and
// leaves an existing state folder's mode as it is.
const QString kJournalFolder = QStringLiteral("tintpad/saves");

using InPlaceSave::Journal;

// A count as the journal writes it: digits alone, no sign, no leading zero.
std::optional<qint64> number(QByteArrayView digits)
{
    // At most 18 digits, so the sum below cannot overflow a qint64, which holds any number of 18
    // digits. "0" passes, "007" and an empty text do not.
    if (digits.isEmpty() || digits.size() > 18 || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    qint64 value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads "<length>\n<bytes>\n" at *at, moving past it.
std::optional<QByteArray> takeName(QByteArrayView text, qsizetype *at)
{
    // For "3\nabc\n" read from 0, end is 1 and the length 3; the byte at 1 + 1 + 3 = 5 must be the
    // closing line feed, and *at moves to 6. The length alone says where the name stops, so a line
    // feed inside it does no harm. *at stays put on failure.
    const qsizetype end = text.indexOf('\n', *at);
    if (end < 0)
        return std::nullopt;
    const std::optional<qint64> length = number(text.sliced(*at, end - *at));
    if (!length || *length <= 0 || *length > kLargestName || end + 1 + *length >= text.size() ||
        text.at(end + 1 + *length) != '\n')
        return std::nullopt;
    *at = end + 2 + *length;
    return text.sliced(end + 1, *length).toByteArray();
}

bool knownState(QByteArrayView state)
{
    return state == kBackingUp || state == kWriting || state == kDone;
}

std::optional<Journal> readJournal(const QString &path, QString *error)
{
    const std::optional<QByteArray> text = TrustedFile::read(path, kLargestJournal, error);
    if (!text)
        return std::nullopt;
    std::optional<Journal> j = InPlaceSave::parseJournal(*text);
    if (!j)
        *error = QStringLiteral("It is not a journal of a save.");
    return j;
}

bool writeJournal(const QString &path, const Journal &j, QString *error)
{
    SafeWrite::Options options;
    // A fixed suffix, so that unfinished() can find a journal left half-written by its
    // "*.journal.new" pattern.
    options.temporary = path + QStringLiteral(".new");
    return SafeWrite::replace(path, InPlaceSave::journalBytes(j), error, options) ==
           SafeWrite::Result::Written;
}

// A backup and the part of one, when the journal names one of this program's own.
void removeBackup(const QString &target, const QString &backup)
{
    // Both paths were read from a file, so a backup path that does not fit the target's backup
    // names is not removed.
    if (backup.isEmpty() || !InPlaceSave::isOwnBackup(target, backup))
        return;
    TrustedFile::removeOwn(backup);
    TrustedFile::removeOwn(InPlaceSave::partOf(backup));
}

// A journal of a save another copy of the program is making right now.
bool underWay(const QString &journal)
{
    // begin() names journals "save-<pid>-<id>.journal", and the id has no hyphens, so
    // "save-4711-0f3a.journal" splits into three parts with "4711" in the middle. The same holds
    // with ".new" at the end. A name of another shape counts as not under way.
    const QStringList parts = QFileInfo(journal).fileName().split(QLatin1Char('-'));
    bool ok = false;
    const qint64 pid = parts.size() == 3 ? parts.at(1).toLongLong(&ok) : 0;
    return ok && RunningCopy::is(pid);
}

QString named(const QString &path, const QString &why)
{
    return QStringLiteral("\"%1\" (%2)").arg(QDir::toNativeSeparators(path), why);
}

} // namespace

namespace InPlaceSave {

QByteArray journalBytes(const Journal &j)
{
    const QByteArray target = QFile::encodeName(j.target);
    const QByteArray backup = QFile::encodeName(j.backup);
    // The lengths count encoded bytes, not characters. Target "/a/b" with a 12 byte backup gives,
    // after the first line, "writing", "4", "/a/b", "19", "/a/.b.backup-Ab12Cd" and "12", each on
    // its own line. Any negative size is written as -1, the one negative value parseJournal()
    // takes.
    return kMagic2 + j.state + '\n' + QByteArray::number(target.size()) + '\n' + target + '\n' +
           QByteArray::number(backup.size()) + '\n' + backup + '\n' +
           QByteArray::number(j.size < 0 ? -1 : j.size) + '\n';
}

std::optional<Journal> parseJournal(QByteArrayView text)
{
    if (text.startsWith(kMagic1)) {
        // Version 1 holds target, backup and state in that order and no size, so the size becomes
        // -1 and the later size checks are skipped.
        const QList<QByteArray> lines = text.sliced(kMagic1.size()).toByteArray().split('\n');
        if (lines.size() < 3 || lines[0].isEmpty() || lines[1].isEmpty() || !knownState(lines[2]))
            return std::nullopt;
        return Journal{QFile::decodeName(lines[0]), QFile::decodeName(lines[1]), lines[2], -1};
    }
    // The closing line feed must be there: a version 2 journal cut short in its last number would
    // otherwise read as a smaller size. The slice for the size below also counts on it.
    if (!text.startsWith(kMagic2) || !text.endsWith('\n'))
        return std::nullopt;
    qsizetype at = kMagic2.size();
    const qsizetype stateEnd = text.indexOf('\n', at);
    if (stateEnd < 0 || !knownState(text.sliced(at, stateEnd - at)))
        return std::nullopt;
    Journal j;
    j.state = text.sliced(at, stateEnd - at).toByteArray();
    at = stateEnd + 1;
    const std::optional<QByteArray> target = takeName(text, &at);
    const std::optional<QByteArray> backup = target ? takeName(text, &at) : std::nullopt;
    // takeName() leaves at just behind the backup's line feed; if that is the end of the text,
    // there is no size line and the slice below would have a negative length.
    if (!backup || at > text.size() - 1)
        return std::nullopt;
    const QByteArrayView size = text.sliced(at, text.size() - 1 - at);
    // number() takes no sign, so -1 for an unknown size is matched as text first.
    const std::optional<qint64> given = size == "-1" ? std::optional<qint64>(-1) : number(size);
    if (!given)
        return std::nullopt;
    j.size = *given;
    j.target = QFile::decodeName(*target);
    j.backup = QFile::decodeName(*backup);
    return j;
}

QString journalFolder()
{
    return stateFolder() + QLatin1Char('/') + kJournalFolder;
}

QString cacheFolder()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(cache);
}

QString backupFolder()
{
    return cacheFolder() + QLatin1Char('/') + QLatin1String(kBackupFolder);
}

QString backupName(const QString &name, const QString &tail, bool beside)
{
    return (beside ? QStringLiteral(".") : QString()) + name + QStringLiteral(".backup-") + tail;
}

QString partOf(const QString &backup)
{
    return backup + QStringLiteral(".new");
}

bool isOwnBackup(const QString &target, const QString &backup)
{
    const QFileInfo t(target), b(backup);
    if (!t.isAbsolute() || !b.isAbsolute())
        return false;
    const QString folder = QDir::cleanPath(b.absolutePath());
    // Both folders are compared as cleaned text; symbolic links in them are not resolved.
    const bool beside = folder == QDir::cleanPath(t.absolutePath());
    if (!beside && folder != backupFolder())
        return false;
    static const QRegularExpression tail(QStringLiteral("^[A-Za-z0-9]{6}$"));
    // An empty tail yields just the prefix, so names are checked by the same rule that builds
    // them. For "notes.txt" beside its file the prefix ".notes.txt.backup-" has 18 characters, and
    // mid(18) of ".notes.txt.backup-Ab12Cd" leaves "Ab12Cd" for the pattern.
    const QString prefix = backupName(t.fileName(), QString(), beside);
    return b.fileName().startsWith(prefix) &&
           tail.match(b.fileName().mid(prefix.size())).hasMatch();
}

QString begin(const QString &target, const QString &backup, QString *error, qint64 size)
{
    if (!PrivateFolder::make(stateFolder(), kJournalFolder, error))
        return QString();
    // Named afresh and written whole at once: a journal is never found half-made. The
    // name carries the saver's process number, so another frame leaves a save under way
    // alone.
    const QString path = journalFolder() + QStringLiteral("/save-%1-%2.journal")
                                               .arg(::getpid())
                                               .arg(QUuid::createUuid().toString(QUuid::Id128));
    if (!writeJournal(path, Journal{target, backup, kBackingUp, size}, error))
        return QString();
    return path;
}

void backedUp(const QString &journal)
{
    if (journal.isEmpty())
        return;
    QString unused;
    // The journal is read back and only its state changed, so target, backup and size stay as
    // begin() wrote them. Once it says "writing", unfinished() offers the backup instead of
    // deleting it.
    std::optional<Journal> j = readJournal(journal, &unused);
    if (!j)
        return;
    // The backup and its name in its folder are on disk (SafeWrite synced both).
    j->state = kWriting;
    writeJournal(journal, *j, &unused);
}

void finish(const QString &journal, const QString &backup)
{
    // The mark comes before any removal: with "done" on disk, a crash from here on makes
    // unfinished() clear the leftovers rather than offer old bytes for a file that is already
    // complete.
    if (!journal.isEmpty()) {
        QString unused;
        std::optional<Journal> j = readJournal(journal, &unused);
        if (j) {
            j->state = kDone;
            writeJournal(journal, *j, &unused);
        }
    }
    step("done");
    // The backup goes before the journal. A journal without its backup is cleared by unfinished(),
    // while a backup without its journal would be named by nothing and stay for good.
    if (!backup.isEmpty())
        TrustedFile::removeOwn(backup);
    if (!journal.isEmpty())
        TrustedFile::removeOwn(journal);
}

// Needs no new state: once the backup is gone, unfinished() clears the journal even if it still
// says "writing". That is why the backup is removed first here too.
void abandon(const QString &journal, const QString &backup)
{
    if (!backup.isEmpty())
        TrustedFile::removeOwn(backup);
    if (!journal.isEmpty())
        TrustedFile::removeOwn(journal);
}

// Makes two passes over the folder, first over half-written journals, then over whole ones from
// oldest to newest. A journal is listed only if no other running copy owns it, it parses, its
// backup name fits its target, it says "writing", and the backup opens with the expected size.
QList<Unfinished> unfinished(const QString &target, QStringList *ignored)
{
    QList<Unfinished> found;
    const QString folder = journalFolder();
    struct stat folderStatus
    {
    };
    // Without the folder there are no saves to find, and returning here keeps a mere look from
    // creating it through make() below.
    if (::lstat(QFile::encodeName(folder).constData(), &folderStatus) != 0)
        return found;
    QString why;
    // Made private first (an older run may have left it open to others), then checked.
    if (!PrivateFolder::make(stateFolder(), kJournalFolder, &why)) {
        if (ignored)
            *ignored << why;
        return found;
    }
    // The same file under any of its names (a hard link is a name of its own).
    struct stat wanted
    {
    };
    const bool any = target.isEmpty();
    // A given target that cannot be looked up matches nothing; the clearing below is then left for
    // another call.
    if (!any && ::stat(QFile::encodeName(target).constData(), &wanted) != 0)
        return found;
    const QDir dir(folder);
    // A journal being written when its saver was stopped: the save had not begun, or the
    // journal before it is still whole.
    for (const QFileInfo &info :
         dir.entryInfoList({QStringLiteral("*.journal.new")},
                           QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!underWay(info.filePath()))
            TrustedFile::removeOwn(info.filePath());
    // QDir::Time puts the newest first, so Reversed gives the oldest first. "*.journal" does not
    // match the ".journal.new" files of the pass above.
    for (const QFileInfo &info :
         dir.entryInfoList({QStringLiteral("*.journal")},
                           QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDir::Time | QDir::Reversed)) {
        if (underWay(info.filePath()))
            continue;
        const std::optional<Journal> j = readJournal(info.filePath(), &why);
        if (!j) {
            if (ignored)
                *ignored << named(info.filePath(), why);
            continue;
        }
        // This stands before every use of the backup path, so a journal naming some other file
        // leads to a report and not to a removal.
        if (!isOwnBackup(j->target, j->backup)) {
            if (ignored)
                *ignored << named(info.filePath(),
                                  QStringLiteral("It names a backup Tintpad did not make."));
            continue;
        }
        struct stat backup
        {
        };
        const bool backupThere = ::lstat(QFile::encodeName(j->backup).constData(), &backup) == 0;
        if (j->state != kWriting || !backupThere) {
            // Finished, or the file not yet touched (the backup in part), or nothing left
            // to put back: the file holds the only version there is.
            removeBackup(j->target, j->backup);
            TrustedFile::removeOwn(info.filePath());
            TrustedFile::removeOwn(info.filePath() + QStringLiteral(".new"));
            continue;
        }
        TrustedFile check;
        if (!check.open(j->backup, &why) || (j->size >= 0 && check.size() != j->size)) {
            if (why.isEmpty())
                why = QStringLiteral("It is not the size its journal gives.");
            if (ignored)
                *ignored << named(j->backup, why);
            continue;
        }
        struct stat named
        {
        };
        // The target is compared last, so leftovers of other files are cleared and reported even
        // when one file is asked for. With no target given, a save whose file is missing is still
        // listed, and restore() can create that file again.
        if (!any && (::stat(QFile::encodeName(j->target).constData(), &named) != 0 ||
                     named.st_dev != wanted.st_dev || named.st_ino != wanted.st_ino))
            continue;
        found << Unfinished{info.filePath(), j->target, j->backup, j->size};
    }
    return found;
}

bool restore(const Unfinished &save, QString *error)
{
    // Checked again because the struct is plain data that a caller may fill in any way.
    if (!isOwnBackup(save.target, save.backup)) {
        *error = QStringLiteral("Its backup is not one Tintpad made.");
        return false;
    }
    TrustedFile backup;
    if (!backup.open(save.backup, error))
        return false;
    const qint64 limit = save.size >= 0 ? save.size : backup.size();
    const std::optional<QByteArray> old = backup.readAll(limit, error);
    if (!old)
        return false;
    // The whole backup is in memory and of the right length before the target is opened, so a bad
    // backup leaves the file untouched.
    if (save.size >= 0 && old->size() != save.size) {
        *error = QStringLiteral("Its backup is not the size its journal gives.");
        return false;
    }
    struct stat status;
    RegularHandle::Failure failure;
    // There is no O_TRUNC: the file is cut to length only after the old bytes are written. O_CREAT
    // makes a missing target again, readable by its owner only, and O_NOFOLLOW makes the open fail
    // if the target itself is a symbolic link.
    const int fd = RegularHandle::open(QFile::encodeName(save.target),
                                       O_WRONLY | O_CREAT | O_NOFOLLOW, &status, &failure, 0600);
    if (fd < 0) {
        *error = failure == RegularHandle::Failure::Open
                     ? SafeWrite::systemError()
                     : QStringLiteral("It is not a regular file.");
        return false;
    }
    // Into the file itself, keeping its links, owner and ACL.
    const bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && SafeWrite::writeAll(fd, *old, error) &&
                    ::ftruncate(fd, off_t(old->size())) == 0 && ::fsync(fd) == 0;
    // The reason is fetched before close(), which may change errno.
    if (!ok && error->isEmpty())
        *error = SafeWrite::systemError();
    ::close(fd);
    // Backup and journal stay after a failure, so the restore can be tried again.
    if (!ok)
        return false;
    // The file holds the old bytes by now; keepNew() is called only because it clears the backup
    // and the journal.
    keepNew(save);
    return true;
}

void keepNew(const Unfinished &save)
{
    // Backup before journal, for the same reason as in finish().
    removeBackup(save.target, save.backup);
    TrustedFile::removeOwn(save.journal);
}

void setStepHookForTesting(StepHook hook)
{
    // A null hook turns the calls off again, as step() tests for it.
    g_hook = hook;
}

void step(const char *name)
{
    if (g_hook)
        g_hook(name);
}

} // namespace InPlaceSave
