// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The journal of saves that write into the file itself (see writeFileSafely): before the
// first byte is overwritten, a small file in the user's state folder names the file and
// the backup of its old bytes; once the new bytes are on disk it says so, and the backup
// and the journal go. A journal still saying "writing" after a crash is an unfinished
// save: the file may be part new, part old, and its backup holds the old version.
namespace InPlaceSave {

// $XDG_STATE_HOME/tintpad/saves, else ~/.local/state/tintpad/saves.
QString journalFolder();
// $XDG_CACHE_HOME, else ~/.cache; backups that cannot go beside their file go in
// backupFolder(), its kBackupFolder.
QString cacheFolder();
inline constexpr char kBackupFolder[] = "tintpad/backups";
QString backupFolder();

// The name of a backup of the file called name: ".name.backup-XXXXXX" beside it, or
// "name.backup-XXXXXX" in backupFolder() (beside is true for the first), tail being six
// letters or digits. Only names of this form in those two places are ever acted on.
QString backupName(const QString &name, const QString &tail, bool beside);
// The name a backup is written under before it is whole.
QString partOf(const QString &backup);
// backup is one of this program's backup names for target, beside it or in backupFolder().
bool isOwnBackup(const QString &target, const QString &backup);

// What a journal says, and its bytes both ways (read back only through unfinished(); the
// fuzz target reads any bytes with parseJournal).
struct Journal
{
    QString target, backup;
    QByteArray state; // "backing up", "writing" or "done"
    qint64 size = -1; // the backup's, -1 when not given
};
QByteArray journalBytes(const Journal &journal);
std::optional<Journal> parseJournal(QByteArrayView bytes);

struct Unfinished
{
    QString journal;
    QString target;   // the file that was being written
    QString backup;   // its old bytes, whole
    qint64 size = -1; // the backup's size, when the journal gives it
};

// Writes the journal for a save of target whose old bytes (size of them, -1 for unknown)
// are about to go to backup, synced. The journal's path, or empty when it could not be written
// (*error says why). Until backedUp, a crash leaves the file untouched and the backup in part: the
// next start removes both without a question.
QString begin(const QString &target, const QString &backup, QString *error, qint64 size = -1);
// The backup is whole and synced with its folder: the file itself is written next.
void backedUp(const QString &journal);
// The new bytes are on disk: the journal says so, then the backup and the journal go.
void finish(const QString &journal, const QString &backup);
// The save did not happen after all (the old bytes are back in the file, or were never
// touched); an empty backup names none.
void abandon(const QString &journal, const QString &backup);

// Unfinished saves, of target only when it is given. Journals of saves that finished
// (a crash between the two last steps) or had not yet touched the file are cleared on the
// way. A journal, backup or folder this program may not trust (a link, another user's,
// writable by others, a backup name that is not its own) is left alone and named in
// *ignored.
QList<Unfinished> unfinished(const QString &target = QString(), QStringList *ignored = nullptr);
// Puts the old bytes back into the file itself (keeping its links, owner and ACL), then
// clears the journal. False with *error when they could not be.
bool restore(const Unfinished &save, QString *error);
// Keeps the file as it is now: the backup and the journal go.
void keepNew(const Unfinished &save);

// Test seam: called with "journal", "backup", "written" and "done" as a save reaches each
// step, so
// a test can end the process at each of them.
using StepHook = void (*)(const char *step);
void setStepHookForTesting(StepHook hook);
void step(const char *name);

} // namespace InPlaceSave
