// SPDX-License-Identifier: GPL-3.0-or-later
// What the program reads back from its own state (recovery files, their locks, the journal
// of saves into a file itself, backups) and the folders that hold it: only what this
// user's program wrote and nobody else could change is acted on; links, FIFOs, devices,
// other users' files and names that are not the program's own are left alone and named,
// and a kill part way leaves nothing behind that the next start does not clear.
#include "Fakes.h"
#include "RecoveryFiles.h"
#include "tst_badinputs_support.h"

#include "documents/RecoveryFolder.h"
#include "documents/UnfinishedSaves.h"
#include "richtext/RecoveryRecord.h"
#include "shell/MainStatusBar.h"
#include "shell/frmMain.h"
#include "text/InPlaceSave.h"
#include "text/TextFileIo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace badinputs;
using B = MessageBox::Button;

namespace {

using recoveryfiles::deadLock;
using recoveryfiles::modeOf;

const QByteArray kOld = "total = 100;\r\n";
const QByteArray kPlanted = "echo planted\n";

RecoveryRecord recordOf(const QByteArray &text)
{
    RecoveryRecord record;
    record.caption = QStringLiteral("Document 3");
    record.formats = {CharFormat()};
    record.bytes = text;
    record.styles = QByteArray(text.size(), '\0');
    return record;
}

// The journal of a save as the program writes it: each name's length before it.
QByteArray journalText(const QByteArray &state, const QString &target, const QString &backup,
                       qint64 size)
{
    const QByteArray t = QFile::encodeName(target), b = QFile::encodeName(backup);
    return "TINTPAD IN-PLACE SAVE 2\n" + state + '\n' + QByteArray::number(t.size()) + '\n' + t +
           '\n' + QByteArray::number(b.size()) + '\n' + b + '\n' + QByteArray::number(size) + '\n';
}

bool writePrivate(const QString &path, const QByteArray &bytes)
{
    return writeFile(path, bytes) && ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
}

struct stat lstatOf(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        status.st_mode = 0;
    return status;
}

bool exists(const QString &path)
{
    return lstatOf(path).st_mode != 0;
}

bool link(const QString &target, const QString &name)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) ==
           0;
}

bool giveAway(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

QStringList journalsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.journal*")},
                                  QDir::AllEntries | QDir::System | QDir::Hidden);
}

// The save ends here as kill -9 would end it, half-way through the new bytes.
qint64 halfThenKilled(QFileDevice &file, const QByteArray &bytes)
{
    file.write(bytes.constData(), bytes.size() / 2);
    file.flush();
    ::raise(SIGKILL);
    return -1;
}

bool g_folderUsable = false;
void endAtBackup(const char *step)
{
    if (std::strcmp(step, "backup") == 0)
        ::_exit(g_folderUsable ? 7 : 8);
}

} // namespace

class RecoveryTrustTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    pid_t m_child = -1;
    // Ends the child a case started; true when there was one.
    bool endChild()
    {
        if (m_child <= 0)
            return false;
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
        return true;
    }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString recovery() const { return path(QStringLiteral("state/tintpad/recovery")); }
    QString saves() const { return path(QStringLiteral("state/tintpad/saves")); }
    QString work() const { return path(QStringLiteral("work")); }

    void journalCase(const QString &plant, const QString &outcome);
    void recoveryCase(const QString &plant, const QString &outcome);
    void folderCase(const QString &plant, const QString &outcome);
    void startCase(const QString &plant);
    void writeCase(const QString &plant);

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Another user must reach the folders inside.
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
        for (const char *folder : {"work", "elsewhere", "shared", "cache"})
            QVERIFY(QDir(m_dir->path()).mkpath(QLatin1String(folder)));
        QVERIFY(::chmod(QFile::encodeName(path("shared")).constData(), 0755) == 0);
        qputenv("XDG_STATE_HOME", QFile::encodeName(path(QStringLiteral("state"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(path(QStringLiteral("cache"))));
    }
    void cleanup()
    {
        endChild();
        setSaveWriterForTesting(nullptr);
        QFile::setPermissions(work(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_dir.reset();
    }

    void plantedState_data();
    void plantedState();
};

// where: journal (the journal of saves into a file itself), recovery (recovery files and
// locks), folder (the folders themselves), write (the one way files are written).
// outcome: what the next start does with what was planted.
void RecoveryTrustTest::plantedState_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("plant");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("otherUser"); // needs a file of another user: root only

    const auto row = [](const char *name, const char *where, const char *plant, const char *outcome,
                        bool otherUser = false) {
        QTest::newRow(name) << where << plant << outcome << otherUser;
    };
    // A save into a file with a line feed in its name, killed part way through.
    row("journal: a line feed in the name, killed while writing", "journal", "line feed",
        "offered");
    row("journal: the earlier format, one name a line", "journal", "version 1", "offered");
    // umask 000 and other users (rows of the folder group below as well).
    row("journal: naming ~/.bashrc, backup of another user", "journal", "foreign backup", "ignored",
        true);
    row("journal: another user's", "journal", "foreign journal", "ignored", true);
    row("journal: others may write it", "journal", "open journal", "ignored");
    row("journal: its backup is not a backup name", "journal", "not a backup name", "ignored");
    row("journal: its backup is in another folder", "journal", "backup elsewhere", "ignored");
    row("journal: its backup is not the size it gives", "journal", "backup resized", "ignored");
    // "backing up" and "done" remove only the program's own backups.
    row("journal: backing up, naming a file outside", "journal", "backing up outside", "ignored");
    row("journal: done, naming a file outside", "journal", "done outside", "ignored");
    row("journal: backing up, its own backup", "journal", "backing up own", "cleared");
    row("journal: a save another running copy is making", "journal", "under way", "kept");
    row("journal: half-written when its saver was stopped", "journal", "part", "cleared");
    row("journal: done, its own backup", "journal", "done own", "cleared");
    // Links, FIFOs and devices in the journal folder.
    row("journal: a link to a journal elsewhere", "journal", "link", "ignored");
    row("journal: a FIFO", "journal", "fifo", "ignored");
    row("journal: its folder is a link", "journal", "folder link", "ignored");

    // Links, FIFOs, devices and sizes in the recovery folder.
    row("recovery: a link to a FIFO", "recovery", "link to fifo", "ignored");
    row("recovery: a FIFO", "recovery", "fifo", "ignored");
    row("recovery: a link to /dev/zero", "recovery", "link to /dev/zero", "ignored");
    row("recovery: a link to /etc/passwd", "recovery", "link to /etc/passwd", "ignored");
    row("recovery: a link to a whole record elsewhere", "recovery", "link to record", "ignored");
    row("recovery: larger than any record (sparse)", "recovery", "huge", "damaged");
    row("recovery: others may write it", "recovery", "open file", "ignored");
    row("recovery: another user's", "recovery", "foreign file", "ignored", true);
    // Locks that name no running frame of this user.
    row("lock: empty", "recovery", "empty lock", "offered");
    row("lock: garbage", "recovery", "garbage lock", "offered");
    row("lock: a link to a running frame's lock", "recovery", "lock link", "offered");
    row("lock: names another running program", "recovery", "other program", "offered");
    row("lock: another user's", "recovery", "foreign lock", "offered", true);
    row("lock: a running frame's own", "recovery", "running frame", "kept");
    // Left by a kill.
    row("cleared: a half-written file of a frame that ended", "recovery", "part", "cleared");
    row("cleared: the lock of a frame that wrote nothing", "recovery", "quiet lock", "cleared");
    row("kept: a half-written file of a running frame", "recovery", "running part", "kept");

    row("folder: umask 000", "folder", "umask", "private");
    row("folder: left open by an earlier run", "folder", "open folders", "private");
    row("folder: the recovery folder is a link", "folder", "recovery link", "refused");
    row("folder: the state folder is a link", "folder", "state link", "refused");
    row("folder: the state folder is another user's", "folder", "foreign state", "refused", true);

    // What is left alone is named once, at start, in the status bar.
    row("start: a link and a planted journal are named", "start", "two", "named");
    row("start: many are named by a few and a count", "start", "many", "named");

    // The one safe write, cut short by a file size limit: the old file stays, nothing is
    // left behind, and the reason is given.
    row("write: a recovery file", "write", "recovery", "kept");
    row("write: a backup before a save into the file itself", "write", "backup", "kept");
    row("write: a normal save", "write", "save", "kept");
}

void RecoveryTrustTest::plantedState()
{
    QFETCH(QString, where);
    QFETCH(QString, plant);
    QFETCH(QString, outcome);
    QFETCH(bool, otherUser);
    if (otherUser && ::geteuid() != 0)
        QSKIP("only root can make a file that another user owns");
    // A FIFO or a device that is read blocks or never ends: a failure, not a stuck run.
    HangGuard guard(30);
    if (where == QLatin1String("journal"))
        journalCase(plant, outcome);
    else if (where == QLatin1String("recovery"))
        recoveryCase(plant, outcome);
    else if (where == QLatin1String("folder"))
        folderCase(plant, outcome);
    else if (where == QLatin1String("start"))
        startCase(plant);
    else
        writeCase(plant);
}

void RecoveryTrustTest::journalCase(const QString &plant, const QString &outcome)
{
    QString target = work() + QStringLiteral("/victim.cs");
    QByteArray current = "the file as it is now;\r\n";
    QString backup = work() + QStringLiteral("/.victim.cs.backup-Ab12Cd");
    QByteArray state = "writing";
    QByteArray backupBytes = kOld;
    QString planted; // what must be left alone
    QVERIFY(QDir().mkpath(saves()));
    QVERIFY(::chmod(QFile::encodeName(saves()).constData(), 0700) == 0);
    QString journal = saves() + QStringLiteral("/save-planted.journal");

    if (plant == QLatin1String("line feed")) {
        // The real thing: a save into a file with a second name, killed half-way.
        target = work() + QStringLiteral("/two\nlines.cs");
        QVERIFY(writeFile(target, kOld));
        QVERIFY(::link(QFile::encodeName(target).constData(),
                       QFile::encodeName(work() + QStringLiteral("/other.cs")).constData()) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            setSaveWriterForTesting(halfThenKilled);
            QString error;
            writeFileSafely(target, QByteArray(64 * 1024, 'n'), &error);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), "the save was not killed");
        QVERIFY(readFile(target) != kOld);
        QCOMPARE(journalsIn(saves()).size(), 1);
    } else {
        QVERIFY(writeFile(target, current));
        if (plant == QLatin1String("foreign backup")) {
            // Another user's bytes under the program's own backup name of ~/.bashrc.
            target = work() + QStringLiteral("/.bashrc");
            QVERIFY(writeFile(target, current));
            backup = InPlaceSave::backupFolder() + QStringLiteral("/.bashrc.backup-Ab12Cd");
            QVERIFY(QDir().mkpath(InPlaceSave::backupFolder()));
            backupBytes = kPlanted;
        } else if (plant == QLatin1String("not a backup name")) {
            backup = work() + QStringLiteral("/planted.txt");
            backupBytes = kPlanted;
        } else if (plant == QLatin1String("backup elsewhere")) {
            backup = path(QStringLiteral("elsewhere/.victim.cs.backup-Ab12Cd"));
            backupBytes = kPlanted;
        } else if (plant.endsWith(QLatin1String("outside"))) {
            state = plant.startsWith(QLatin1String("done")) ? "done" : "backing up";
            backup = work() + QStringLiteral("/notes.txt");
        } else if (plant == QLatin1String("part")) {
            state = "done"; // the journal of a save that then finished: only its part is left
            backup = work() + QStringLiteral("/.victim.cs.backup-Ab12Cd");
        } else if (plant.endsWith(QLatin1String(" own"))) {
            state = plant.startsWith(QLatin1String("done")) ? "done" : "backing up";
        }
        QVERIFY(writePrivate(backup, backupBytes));
        if (plant == QLatin1String("backing up own"))
            QVERIFY(writePrivate(InPlaceSave::partOf(backup), "part of it"));
        qint64 size = backupBytes.size();
        if (plant == QLatin1String("backup resized"))
            size += 1;
        if (plant == QLatin1String("under way")) {
            // A copy of this program that runs on: a child of this one, waiting.
            m_child = ::fork();
            QVERIFY(m_child >= 0);
            if (m_child == 0) {
                ::pause();
                ::_exit(0);
            }
            journal =
                saves() +
                QStringLiteral("/save-%1-0123456789abcdef0123456789abcdef.journal").arg(m_child);
        }
        const QByteArray text = plant == QLatin1String("version 1")
                                    ? "TINTPAD IN-PLACE SAVE 1\n" + QFile::encodeName(target) +
                                          '\n' + QFile::encodeName(backup) + "\nwriting\n"
                                    : journalText(state, target, backup, size);
        if (plant == QLatin1String("link")) {
            QVERIFY(writePrivate(path(QStringLiteral("elsewhere/real.journal")), text));
            QVERIFY(link(path(QStringLiteral("elsewhere/real.journal")), journal));
        } else if (plant == QLatin1String("part")) {
            QVERIFY(writePrivate(saves() +
                                     QStringLiteral("/save-999999-0123456789abcdef0123456789abcdef"
                                                    ".journal.new"),
                                 text.left(30)));
            QVERIFY(writePrivate(journal, text));
        } else if (plant == QLatin1String("fifo")) {
            QVERIFY(::mkfifo(QFile::encodeName(journal).constData(), 0600) == 0);
        } else if (plant == QLatin1String("folder link")) {
            QVERIFY(QDir(saves()).removeRecursively());
            QVERIFY(writePrivate(path(QStringLiteral("shared/save-planted.journal")), text));
            QVERIFY(link(path(QStringLiteral("shared")), saves()));
            journal = path(QStringLiteral("shared/save-planted.journal"));
        } else {
            QVERIFY(writePrivate(journal, text));
        }
        if (plant == QLatin1String("foreign backup"))
            QVERIFY(giveAway(backup));
        if (plant == QLatin1String("foreign journal"))
            QVERIFY(giveAway(journal));
        if (plant == QLatin1String("open journal"))
            QVERIFY(::chmod(QFile::encodeName(journal).constData(), 0666) == 0);
        planted =
            plant == QLatin1String("foreign backup") || plant == QLatin1String("backup resized")
                ? backup
                : journal;
    }

    FakeDocumentHost host;
    host.messages.picks = {B::Restore};
    QStringList ignored;
    UnfinishedSaves::offer(host, QString(), &ignored);
    const bool childRan = endChild();

    if (outcome == QLatin1String("kept")) {
        QVERIFY(childRan);
        QCOMPARE(host.messages.choices, QStringList());
        QCOMPARE(ignored, QStringList());
        QCOMPARE(readFile(target), current);
        QVERIFY(exists(journal) && exists(backup));
        // Once that copy has ended, its save is an unfinished one like any other.
        QCOMPARE(InPlaceSave::unfinished().size(), 1);
        return;
    }
    if (outcome == QLatin1String("offered")) {
        QCOMPARE(host.messages.choices.size(), 1);
        QVERIFY2(host.messages.choices.first().contains(target),
                 qPrintable(host.messages.choices.first()));
        // Put back byte for byte, under a name that holds a line feed too.
        QCOMPARE(readFile(target), kOld);
        QCOMPARE(journalsIn(saves()), QStringList());
        QCOMPARE(ignored, QStringList());
        const QStringList left = QDir(work()).entryList(QDir::Files | QDir::Hidden);
        // The file (with its second name, when it has one), and no backup.
        QCOMPARE(left.size(), plant == QLatin1String("line feed") ? 2 : 1);
    } else if (outcome == QLatin1String("ignored")) {
        QCOMPARE(host.messages.choices, QStringList());
        // Nothing was written into the file, and what was planted is still there.
        QCOMPARE(readFile(target), current);
        QVERIFY(exists(journal));
        QVERIFY(exists(backup));
        // Named once, with the reason.
        QCOMPARE(ignored.size(), 1);
        QVERIFY2(ignored.first().contains(QDir::toNativeSeparators(planted)) ||
                     ignored.first().contains(QDir::toNativeSeparators(saves())),
                 qPrintable(ignored.first()));
        if (plant == QLatin1String("folder link"))
            QCOMPARE(modeOf(path(QStringLiteral("shared"))), 0755);
    } else {
        // The program's own leftovers of a save that never touched the file, or finished.
        QCOMPARE(host.messages.choices, QStringList());
        QCOMPARE(ignored, QStringList());
        QCOMPARE(readFile(target), current);
        QVERIFY(!exists(backup));
        QVERIFY(!exists(InPlaceSave::partOf(backup)));
        QCOMPARE(journalsIn(saves()), QStringList());
    }
    // A second look finds it the same way, and names it again only when asked to.
    QCOMPARE(InPlaceSave::unfinished().size(), 0);
}

void RecoveryTrustTest::recoveryCase(const QString &plant, const QString &outcome)
{
    RecoveryFolder running(recovery());
    QVERIFY(running.isUsable());
    const QString dead = recovery() + QStringLiteral("/dead-frame");
    QString file = dead + QStringLiteral("-1.recovery");
    const QString lock = dead + QStringLiteral(".lock");
    QVERIFY(writeFile(lock, deadLock()));
    QVERIFY(writePrivate(file, RecoveryFile::write(recordOf("kept = 1;"))));
    QString planted = file;
    pid_t sleeper = -1;

    if (plant == QLatin1String("link to fifo") || plant == QLatin1String("fifo")) {
        const QString fifo = plant == QLatin1String("fifo") ? file : path("elsewhere/fifo");
        QVERIFY(QFile::remove(file));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        if (fifo != file)
            QVERIFY(link(fifo, file));
    } else if (plant.startsWith(QLatin1String("link to /"))) {
        QVERIFY(QFile::remove(file));
        QVERIFY(link(plant.mid(8), file));
    } else if (plant == QLatin1String("link to record")) {
        QVERIFY(QFile::remove(file));
        QVERIFY(writePrivate(path("elsewhere/r.recovery"),
                             RecoveryFile::write(recordOf("someone else's"))));
        QVERIFY(link(path("elsewhere/r.recovery"), file));
    } else if (plant == QLatin1String("huge")) {
        // Larger than a record of the largest text the editor holds, and never read.
        QVERIFY(::truncate(QFile::encodeName(file).constData(), qint64(6) << 30) == 0);
    } else if (plant == QLatin1String("open file")) {
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
    } else if (plant == QLatin1String("foreign file")) {
        QVERIFY(giveAway(file));
    } else if (plant == QLatin1String("empty lock")) {
        QVERIFY(writeFile(lock, QByteArray()));
    } else if (plant == QLatin1String("garbage lock")) {
        QVERIFY(writeFile(lock, QByteArray("\x01\xffnot a lock\n\n\n", 15)));
    } else if (plant == QLatin1String("lock link")) {
        const QStringList locks = QDir(recovery()).entryList({QStringLiteral("*.lock")});
        QString runningLock;
        for (const QString &name : locks)
            if (!name.startsWith(QLatin1String("dead-frame")))
                runningLock = recovery() + QLatin1Char('/') + name;
        QVERIFY(!runningLock.isEmpty());
        QVERIFY(QFile::remove(lock));
        QVERIFY(link(runningLock, lock));
    } else if (plant == QLatin1String("other program")) {
        sleeper = ::fork();
        QVERIFY(sleeper >= 0);
        if (sleeper == 0) {
            ::execlp("sleep", "sleep", "30", static_cast<char *>(nullptr));
            ::_exit(1);
        }
        QVERIFY(writeFile(lock, QByteArray::number(sleeper) + "\nsleep\n" +
                                    QSysInfo::machineHostName().toUtf8() + "\n"));
    } else if (plant == QLatin1String("foreign lock")) {
        QVERIFY(giveAway(lock));
    } else if (plant == QLatin1String("running frame") || plant == QLatin1String("running part")) {
        QVERIFY(running.writeNow(1, recordOf("mine = 1;")));
        planted = running.fileFor(1);
        if (plant == QLatin1String("running part")) {
            planted += QStringLiteral(".new");
            QVERIFY(writePrivate(planted, "part"));
        }
    } else if (plant == QLatin1String("part")) {
        planted = file + QStringLiteral(".new");
        QVERIFY(writePrivate(planted, "TINTPAD RECOVERY 1\npart of"));
    } else if (plant == QLatin1String("quiet lock")) {
        planted = recovery() + QStringLiteral("/quiet-frame.lock");
        QVERIFY(writeFile(planted, deadLock()));
    }

    RecoveryFolder next(recovery());
    QVERIFY(next.isUsable());
    QStringList damaged;
    const QList<RecoveryFolder::Orphan> found = next.orphans(&damaged);
    if (sleeper > 0) {
        ::kill(sleeper, SIGKILL);
        ::waitpid(sleeper, nullptr, 0);
    }
    QStringList names;
    for (const RecoveryFolder::Orphan &orphan : found)
        names << orphan.file;

    if (outcome == QLatin1String("offered")) {
        QCOMPARE(names, QStringList{file});
        QCOMPARE(found.first().record, recordOf("kept = 1;"));
        QCOMPARE(next.ignored(), QStringList());
    } else if (outcome == QLatin1String("ignored")) {
        QCOMPARE(names, QStringList());
        QCOMPARE(damaged, QStringList());
        QVERIFY(exists(file)); // left as it was, not renamed aside
        QCOMPARE(next.ignored().size(), 1);
        QVERIFY2(next.ignored().first().contains(file), qPrintable(next.ignored().first()));
        // A second scan leaves it alone again.
        QCOMPARE(next.orphans(&damaged).size(), 0);
    } else if (outcome == QLatin1String("damaged")) {
        QCOMPARE(names, QStringList());
        QCOMPARE(damaged, QStringList{file + QStringLiteral(".damaged")});
    } else if (outcome == QLatin1String("kept")) {
        QVERIFY(!names.contains(planted));
        QVERIFY(exists(planted));
        QCOMPARE(names, QStringList{file}); // the ended frame's file all the same
    } else {
        QVERIFY2(!exists(planted), qPrintable(planted));
        QCOMPARE(names, QStringList{file});
    }
    // A running frame's lock and files are never touched.
    QVERIFY(exists(running.fileFor(1)) == (plant.startsWith(QLatin1String("running"))));
}

void RecoveryTrustTest::folderCase(const QString &plant, const QString &outcome)
{
    const QString tintpad = path(QStringLiteral("state/tintpad"));
    const QStringList own = {tintpad, recovery(), saves(), path("cache/tintpad"),
                             InPlaceSave::backupFolder()};
    if (plant == QLatin1String("umask")) {
        // A save into a writable file of a read-only folder puts its backup in the cache
        // and its journal in the state folder; the recovery folder is made at start.
        const QString target = work() + QStringLiteral("/script.cs");
        QVERIFY(writeFile(target, kOld));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0666) == 0);
        if (::geteuid() == 0)
            for (const QString &folder : {work(), path("cache"), path(".")})
                QVERIFY(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) == 0);
        QVERIFY(::chmod(QFile::encodeName(work()).constData(), 0555) == 0);
        const std::function<int()> body = [&] {
            ::umask(0);
            RecoveryFolder folder(recovery());
            // The journal and the backup exist only during the save: stop there.
            g_folderUsable = folder.isUsable();
            InPlaceSave::setStepHookForTesting(endAtBackup);
            QString error;
            writeFileSafely(target, "new", &error);
            return 9;
        };
        // In a child either way: it ends part way through the save.
        const int result = ::geteuid() == 0 ? runWithoutRoot(body) : runInChild(body);
        if (result == kCannotDropRoot)
            QSKIP("running as root and cannot become another user, so folder modes do not apply");
        QCOMPARE(result, 7);
        for (const QString &folder : own) {
            QVERIFY2(S_ISDIR(lstatOf(folder).st_mode), qPrintable(folder));
            QCOMPARE(modeOf(folder), 0700);
        }
        QCOMPARE(QDir(InPlaceSave::backupFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        return;
    }
    if (plant == QLatin1String("open folders")) {
        QVERIFY(QDir().mkpath(recovery()));
        QVERIFY(QDir().mkpath(saves()));
        for (const QString &folder : {tintpad, recovery(), saves()})
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        RecoveryFolder folder(recovery());
        QVERIFY(folder.isUsable());
        QCOMPARE(InPlaceSave::unfinished().size(), 0);
        for (const QString &f : {tintpad, recovery(), saves()})
            QCOMPARE(modeOf(f), 0700);
        return;
    }
    const QString shared = path(QStringLiteral("shared"));
    if (plant == QLatin1String("recovery link")) {
        QVERIFY(QDir().mkpath(tintpad));
        QVERIFY(link(shared, recovery()));
    } else if (plant == QLatin1String("state link")) {
        QVERIFY(QDir().mkpath(path("state")));
        QVERIFY(link(shared, tintpad));
    } else {
        QVERIFY(QDir().mkpath(tintpad));
        QVERIFY(giveAway(tintpad));
    }
    RecoveryFolder folder(recovery());
    QCOMPARE(outcome, QStringLiteral("refused"));
    QVERIFY(!folder.isUsable());
    QVERIFY2(folder.problem().contains(plant == QLatin1String("foreign state")
                                           ? QStringLiteral("another user")
                                           : QStringLiteral("symbolic link")),
             qPrintable(folder.problem()));
    // Never changed through the link.
    QCOMPARE(modeOf(shared), 0755);
    QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void RecoveryTrustTest::startCase(const QString &plant)
{
    QVERIFY(QDir().mkpath(recovery()));
    QVERIFY(QDir().mkpath(saves()));
    const QString dead = recovery() + QStringLiteral("/dead-frame");
    QVERIFY(writeFile(dead + QStringLiteral(".lock"), deadLock()));
    const int links = plant == QLatin1String("many") ? 12 : 1;
    for (int i = 1; i <= links; ++i)
        QVERIFY(link(QStringLiteral("/dev/zero"), dead + QStringLiteral("-%1.recovery").arg(i)));
    const QString journal = saves() + QStringLiteral("/save-planted.journal");
    QVERIFY(writePrivate(journal, journalText("writing", work() + QStringLiteral("/a.cs"),
                                              work() + QStringLiteral("/planted.txt"), 3)));
    Fakes fakes;
    frmMain frame(fakes.factory());
    QVERIFY(frame.recovery());
    frame.offerRecovery();
    QCOMPARE(fakes.messages.choices, QStringList());
    const QString panel = frame.sbStatusBar()->statusPanel()->text();
    QVERIFY2(panel.startsWith(QStringLiteral("Left alone, as Tintpad did not write them")),
             qPrintable(panel));
    QCOMPARE(panel.count(journal), 1);
    if (links == 1)
        QCOMPARE(panel.count(dead + QStringLiteral("-1.recovery")), 1);
    else
        QVERIFY2(panel.endsWith(QStringLiteral(" and 10 more.")), qPrintable(panel));
}

void RecoveryTrustTest::writeCase(const QString &plant)
{
    const QString target = work() + QStringLiteral("/script.cs");
    const QByteArray big(64 * 1024, 'b');
    QVERIFY(writeFile(target, kOld));
    if (plant == QLatin1String("backup")) {
        // A second name sends the save into the file itself, after a backup of a file
        // larger than the limit.
        QVERIFY(writeFile(target, big));
        QVERIFY(::link(QFile::encodeName(target).constData(),
                       QFile::encodeName(work() + QStringLiteral("/second.cs")).constData()) == 0);
    }
    const QByteArray before = readFile(target);
    const QStringList workBefore = QDir(work()).entryList(QDir::AllEntries | QDir::Hidden);
    enum { Refused = 1, Saved, NoReason, Damaged, LeftBehind, CannotLimit };
    const int result = runInChild([&] {
        RecoveryFolder folder(recovery());
        if (plant == QLatin1String("recovery") &&
            (!folder.isUsable() || !folder.writeNow(1, recordOf("small = 1;"))))
            return int(CannotLimit);
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        const rlimit limit{16 * 1024, 16 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return int(CannotLimit);
        QString error;
        bool ok;
        if (plant == QLatin1String("recovery"))
            ok = folder.writeNow(1, recordOf(big));
        else
            ok = writeFileSafely(target, plant == QLatin1String("backup") ? "short" : big, &error);
        if (ok)
            return int(Saved);
        if (plant != QLatin1String("recovery") && error.isEmpty())
            return int(NoReason);
        if (plant == QLatin1String("recovery")) {
            QString why;
            const auto back = RecoveryFile::read(readFile(folder.fileFor(1)), &why);
            if (!back || back->bytes != "small = 1;")
                return int(Damaged);
            if (QFile::exists(folder.fileFor(1) + QStringLiteral(".new")))
                return int(LeftBehind);
        }
        return int(Refused);
    });
    if (result == CannotLimit)
        QSKIP("a file size limit cannot be set here");
    QCOMPARE(result, int(Refused));
    QCOMPARE(readFile(target), before);
    QCOMPARE(QDir(work()).entryList(QDir::AllEntries | QDir::Hidden), workBefore);
    const QString backups = InPlaceSave::backupFolder();
    QCOMPARE(QDir(backups).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    QCOMPARE(journalsIn(saves()), QStringList());
}

QTEST_MAIN(RecoveryTrustTest)
#include "tst_recoverytrust.moc"
