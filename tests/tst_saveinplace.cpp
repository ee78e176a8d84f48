// SPDX-License-Identifier: GPL-3.0-or-later
// Saving where a new file moved into place would not keep the file as it was: a folder
// that cannot take a new file, a file with other hard links, a file owned by someone
// else. The text goes into the file itself, after a backup of the old bytes; a write that
// fails part way puts the old bytes back, and no backup is left once the file is whole.
#include "tst_badinputs_support.h"

#include "text/InPlaceSave.h"
#include "text/TextFileIo.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace badinputs;

namespace {

const QByteArray kOld = "old text;\r\n";
const QByteArray kNew = "the new text, longer than the old one;\r\n";

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file under folder, at any depth.
QStringList filesUnder(const QString &folder)
{
    QStringList found;
    for (const QString &name : entries(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo(path).isDir())
            found += filesUnder(path);
        else
            found << path;
    }
    return found;
}

struct stat statOf(const QString &path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

bool chownTo(const QString &path, uid_t uid)
{
    return ::chown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

// The process ends here, as kill -9 would end it: at a step of the save, or half-way
// through writing the new bytes.
const char *g_killAt = nullptr;
void killAtStep(const char *step)
{
    if (g_killAt && std::strcmp(step, g_killAt) == 0)
        ::raise(SIGKILL);
}
qint64 halfThenKilled(QFileDevice &file, const QByteArray &bytes)
{
    const qint64 half = bytes.size() / 2;
    file.write(bytes.constData(), half);
    file.flush();
    ::raise(SIGKILL);
    return -1;
}

// Imitates a disk that fills up half-way through the text.
qint64 halfThenFull(QFileDevice &file, const QByteArray &bytes)
{
    const qint64 half = bytes.size() / 2;
    return file.write(bytes.constData(), half) == half ? half : -1;
}

} // namespace

class TestSaveInPlace : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writesIntoTheFile_data();
    void writesIntoTheFile();
    void failedWritePutsTheOldBytesBack();
    void killedSaveIsRepaired_data();
    void killedSaveIsRepaired();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_cacheBefore;
};

void TestSaveInPlace::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Another user must reach the folders inside.
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("work")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(path(QStringLiteral("state"))));
    m_cacheBefore = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path(QStringLiteral("cache"))));
}

void TestSaveInPlace::cleanup()
{
    setSaveWriterForTesting(nullptr);
    qputenv("XDG_CACHE_HOME", m_cacheBefore);
    for (const QString &folder : {QStringLiteral("work"), QStringLiteral("cache")})
        QFile::setPermissions(path(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

void TestSaveInPlace::writesIntoTheFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saved");
    QTest::newRow("a file with a second hard link") << "hard link" << true;
    QTest::newRow("a writable file in a read-only folder") << "read-only folder" << true;
    QTest::newRow("a file owned by another user, in the saver's folder") << "other owner" << true;
    QTest::newRow("read-only folder and no room for a backup anywhere") << "no backup" << false;
}

void TestSaveInPlace::writesIntoTheFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, saved);
    const bool root = ::geteuid() == 0;
    const QString work = path(QStringLiteral("work"));
    const QString cache = path(QStringLiteral("cache"));
    const QString target = work + QStringLiteral("/script.cs");
    const QString second = work + QStringLiteral("/second-name.cs");
    QVERIFY(writeFile(target, kOld));
    if (kind == QLatin1String("hard link"))
        QVERIFY(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()) == 0);

    // The saver (nobody, when the test runs as root) owns the folders, as a user does.
    if (root) {
        for (const QString &folder : {work, cache})
            QVERIFY(chownTo(folder, kNobody));
        if (kind != QLatin1String("other owner"))
            QVERIFY(chownTo(target, kNobody));
    } else if (kind == QLatin1String("other owner")) {
        QSKIP("only root can make a file that another user owns");
    }
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0666) == 0);
    if (kind == QLatin1String("read-only folder") || kind == QLatin1String("no backup"))
        QVERIFY(QFile::setPermissions(work, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    if (kind == QLatin1String("no backup"))
        QVERIFY(QFile::setPermissions(cache, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const struct stat before = statOf(target);
    const QStringList entriesBefore = entries(work);

    enum { Saved = 1, Refused, NoReason };
    const int result = runWithoutRoot([&] {
        QString error;
        if (writeFileSafely(target, kNew, &error))
            return int(Saved);
        return error.isEmpty() ? int(NoReason) : int(Refused);
    });
    if (result == kCannotDropRoot)
        QSKIP("running as root and cannot become another user, so file modes do not apply");
    QCOMPARE(result, int(saved ? Saved : Refused));

    const struct stat after = statOf(target);
    QCOMPARE(readFile(target), saved ? kNew : kOld);
    // The same file, with its owner, mode and other names.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(int(after.st_mode & 07777), 0666);
    if (kind == QLatin1String("hard link"))
        QCOMPARE(readFile(second), kNew);
    // No backup is left behind, beside the file or in the cache, and no journal.
    QCOMPARE(entries(work), entriesBefore);
    QCOMPARE(filesUnder(cache), QStringList());
    QCOMPARE(filesUnder(path(QStringLiteral("state"))), QStringList());
}

void TestSaveInPlace::failedWritePutsTheOldBytesBack()
{
    // A second name sends the save into the file itself; the disk then fills part way.
    const QString target = path(QStringLiteral("work/script.cs"));
    const QString second = path(QStringLiteral("work/second-name.cs"));
    QVERIFY(writeFile(target, kOld));
    QVERIFY(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()) == 0);
    setSaveWriterForTesting(halfThenFull);

    QString error;
    QVERIFY(!writeFileSafely(target, kNew + kNew + kNew, &error));
    QVERIFY2(error.contains(QStringLiteral("disk may be full")) && error.contains(QStringLiteral("put back as it was")),
             qPrintable(error));
    QCOMPARE(readFile(target), kOld);
    QCOMPARE(readFile(second), kOld);
    QCOMPARE(entries(path(QStringLiteral("work"))), (QStringList{"script.cs", "second-name.cs"}));
    QCOMPARE(filesUnder(path(QStringLiteral("cache"))), QStringList());

    // The next save, with room on the disk, goes through.
    setSaveWriterForTesting(nullptr);
    QVERIFY2(writeFileSafely(target, kNew, &error), qPrintable(error));
    QCOMPARE(readFile(second), kNew);
}

// A save into a file with a second hard link, ended by SIGKILL at each step: afterwards the
// file holds the old or the new bytes, or the unfinished save is found and puts the old
// bytes back exactly; once the journal says the write is done, no backup is left.
void TestSaveInPlace::killedSaveIsRepaired_data()
{
    QTest::addColumn<QString>("killAt");
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<bool>("unfinished");  // found by the next start
    QTest::addColumn<QString>("fileThen"); // "old", "new" or "mixed", before any repair
    QTest::newRow("journal made, backup not yet written") << "journal" << 1 << false << "old";
    QTest::newRow("backup made, nothing written yet") << "backup" << 1 << true << "old";
    QTest::newRow("half of 100 MB written") << "half" << 100 << true << "mixed";
    QTest::newRow("all written, not yet synced") << "written" << 1 << true << "new";
    QTest::newRow("journal says done, backup not yet removed") << "done" << 1 << false << "new";
}

void TestSaveInPlace::killedSaveIsRepaired()
{
    QFETCH(QString, killAt);
    QFETCH(int, megabytes);
    QFETCH(bool, unfinished);
    QFETCH(QString, fileThen);
    const QString target = path(QStringLiteral("work/big.cs"));
    const QString second = path(QStringLiteral("work/other-name.cs"));
    QByteArray oldBytes(qsizetype(megabytes) << 20, 'o');
    QByteArray newBytes = QByteArray(qsizetype(megabytes) << 20, 'n') + "the end\r\n";
    for (qsizetype i = 0; i < oldBytes.size(); i += 4096)
        oldBytes[i] = char('a' + (i / 4096) % 26); // not the same page twice
    QVERIFY(writeFile(target, oldBytes));
    QVERIFY(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()) ==
            0);

    const QByteArray step = killAt.toLatin1();
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (killAt == QLatin1String("half"))
            setSaveWriterForTesting(halfThenKilled);
        g_killAt = step.constData();
        InPlaceSave::setStepHookForTesting(killAtStep);
        QString error;
        writeFileSafely(target, newBytes, &error);
        ::_exit(0); // a save that was not killed
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
             "the save was not ended at its step");

    const QByteArray then = readFile(target);
    if (fileThen == QLatin1String("old"))
        QVERIFY(then == oldBytes);
    else if (fileThen == QLatin1String("new"))
        QVERIFY(then == newBytes);
    else
        QVERIFY(then != oldBytes && then != newBytes);

    const QList<InPlaceSave::Unfinished> found = InPlaceSave::unfinished();
    QCOMPARE(found.size(), unfinished ? 1 : 0);
    if (unfinished) {
        QCOMPARE(found.first().target, target);
        QCOMPARE(InPlaceSave::unfinished(second).size(), 1); // found from either name
        QString error;
        QVERIFY2(InPlaceSave::restore(found.first(), &error), qPrintable(error));
        QVERIFY(readFile(target) == oldBytes);
        QVERIFY(readFile(second) == oldBytes); // the same file, links kept
        QCOMPARE(statOf(target).st_nlink, nlink_t(2));
    }
    // Nothing is left over: no backup beside the file or in the cache, no journal.
    QCOMPARE(entries(path(QStringLiteral("work"))), (QStringList{"big.cs", "other-name.cs"}));
    QCOMPARE(filesUnder(path(QStringLiteral("cache"))), QStringList());
    QCOMPARE(InPlaceSave::unfinished().size(), 0);
    QCOMPARE(filesUnder(InPlaceSave::journalFolder()), QStringList());
}

QTEST_MAIN(TestSaveInPlace)
#include "tst_saveinplace.moc"
