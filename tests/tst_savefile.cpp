// SPDX-License-Identifier: GPL-3.0-or-later
// Saving never damages the file that was there: permissions and links survive, devices
// are refused, and a failed write (full disk, read-only folder) leaves the old file whole
// and is reported with the file's name.
#include "TestFiles.h"
#include "Fakes.h"

#include "documents/FileCommands.h"
#include "editor/RichTextBox.h"
#include "text/TextFileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testfiles::contentOf;
using testfiles::writeFile;

// lstat does not follow links, so a link reports its own type; the S_ISLNK checks depend on that.
// If the call fails, the zeroed struct gives mode 0, which is no file type at all.
mode_t modeOf(const QString &path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode;
}

// Imitates a disk that fills up half-way through the text.
qint64 halfThenFull(QFileDevice &file, const QByteArray &bytes)
{
    // For 10 bytes, 5 reach the file and 5 is returned: a short count, not an error code. Empty
    // input would return its full size of 0 and imitate no failure.
    const qint64 half = bytes.size() / 2;
    return file.write(bytes.constData(), half) == half ? half : -1;
}

// A small file system of our own, where root can run out of space or be refused, as
// file modes do not stop root. Unmounted when it goes.
class Mount
{
public:
    // A mount that fails does not throw; callers have to ask mounted() before they rely on the
    // size limit, and skip the test if it is false.
    explicit Mount(const QString &folder, const QString &options) : m_folder(folder)
    {
        m_mounted = run({"-t", "tmpfs", "-o", options, "tintpad-test", folder});
    }
    // Unmounts only what this object mounted, so a refused mount leaves nothing to undo.
    ~Mount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    bool mounted() const { return m_mounted; }
    // Files must be written before this call, since nothing can be added to the mount afterwards.
    bool remountReadOnly() { return run({"-o", "remount,ro", m_folder}); }

private:
    // A mount program that is missing, crashes, returns an error or takes longer than ten seconds
    // counts as a failure, so the tests can skip rather than hang.
    static bool run(const QStringList &arguments)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        return mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }
    QString m_folder;
    bool m_mounted = false;
};

} // namespace

// init() and cleanup() run around every data row, so each row starts in an empty folder of its own
// and may use the same file names again.
class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createsANewFile();
    void keepsPermissions_data();
    void keepsPermissions();
    void writesThroughLinks_data();
    void writesThroughLinks();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();

private:
    QTemporaryDir *m_dir = nullptr;
};

void TestSaveFile::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TestSaveFile::cleanup()
{
    // The writer hook is not tied to one test: left in place, it would make the saves of later
    // rows fail half-way too.
    setSaveWriterForTesting(nullptr);
    // A folder made read-only must be writable again to be removed.
    QFile::setPermissions(m_dir->filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner);
    // Deleting the object removes the folder from disk, which is why the permissions are restored
    // first.
    delete m_dir;
    m_dir = nullptr;
}

void TestSaveFile::createsANewFile()
{
    QString error;
    const QString path = m_dir->filePath("new.cs");
    // The length is given because the text holds a zero byte; without it the array would stop
    // after "a".
    QVERIFY2(writeFileSafely(path, QByteArray("a\0b\r\n", 5), &error), qPrintable(error));
    QCOMPARE(contentOf(path), QByteArray("a\0b\r\n", 5));
    // A new file gets the usual mode, not a temporary file's private one.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // The mask can only be read by setting another, so it is changed and put back at once. With a
    // mask of 022 the expected mode is 0666 & ~022 = 0644.
    QCOMPARE(int(modeOf(path) & 0777), int(0666 & ~mask));
    QVERIFY2(writeFileSafely(path, QByteArray(), &error), qPrintable(error));
    QCOMPARE(QFileInfo(path).size(), 0);
    // Hidden files are listed too, so a temporary file left behind under a dotted name would show.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new.cs"});
}

void TestSaveFile::keepsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("private 0600") << 0600;
    QTest::newRow("group readable 0640") << 0640;
    QTest::newRow("executable 0755") << 0755;
    QTest::newRow("read-only 0444") << 0444;
}

void TestSaveFile::keepsPermissions()
{
    QFETCH(int, mode);
    const QString path = m_dir->filePath("script.cs");
    QVERIFY(writeFile(path, "old"));
    // The mode is set after the file is made, so the process's umask has no part in it.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    QString error;
    const bool saved = writeFileSafely(path, "new", &error);
    // Modes do not stop root, so under root the 0444 row expects the save to succeed, with the
    // mode still 0444 afterwards.
    if (mode == 0444 && ::geteuid() != 0) {
        // A file its owner made read-only is not replaced behind their back.
        QVERIFY(!saved);
        QVERIFY(!error.isEmpty());
        QCOMPARE(contentOf(path), QByteArray("old"));
    } else {
        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(contentOf(path), QByteArray("new"));
    }
    // Checked after a refused save as well as a successful one. The mask 07777 also takes in the
    // set-user-ID, set-group-ID and sticky bits.
    QCOMPARE(int(modeOf(path) & 07777), mode);
}

void TestSaveFile::writesThroughLinks_data()
{
    QTest::addColumn<QStringList>("links"); // each links to the next; the last to the file
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("one relative link") << QStringList{"link.cs"} << true;
    QTest::newRow("a chain of links") << QStringList{"outer.cs", "inner.cs"} << true;
    QTest::newRow("a dangling link creates its file") << QStringList{"link.cs"} << false;
}

void TestSaveFile::writesThroughLinks()
{
    QFETCH(QStringList, links);
    QFETCH(bool, targetExists);
    QVERIFY(QDir(m_dir->path()).mkdir("real"));
    const QString target = m_dir->filePath("real/target.cs");
    if (targetExists)
        QVERIFY(writeFile(target, "old"));
    QString next = QStringLiteral("real/target.cs");
    // Links are made from the last to the first. For outer.cs and inner.cs, inner.cs is pointed at
    // real/target.cs, then outer.cs at inner.cs. The targets are relative, so they resolve from
    // the folder the link is in.
    for (auto it = links.crbegin(); it != links.crend(); ++it) {
        QVERIFY(::symlink(QFile::encodeName(next).constData(), QFile::encodeName(m_dir->filePath(*it)).constData()) == 0);
        next = *it;
    }

    QString error;
    // The save is given only the outermost link and has to follow the whole chain by itself.
    QVERIFY2(writeFileSafely(m_dir->filePath(links.first()), "new", &error), qPrintable(error));
    QCOMPARE(contentOf(target), QByteArray("new"));
    for (const QString &link : links)
        QVERIFY2(S_ISLNK(modeOf(m_dir->filePath(link))), qPrintable(link + " is no longer a link"));
}

void TestSaveFile::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << "folder" << "folder";
    QTest::newRow("a FIFO") << "fifo" << "not a regular file";
    QTest::newRow("a link to a FIFO") << "fifo-link" << "not a regular file";
}

void TestSaveFile::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // All three objects are made for every row; the name column only picks the one to save to.
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    QVERIFY(::mkfifo(QFile::encodeName(m_dir->filePath("fifo")).constData(), 0600) == 0);
    QVERIFY(::symlink("fifo", QFile::encodeName(m_dir->filePath("fifo-link")).constData()) == 0);

    QString error;
    // Nothing reads from the FIFO, so an ordinary blocking open for writing would hang here
    // instead of returning an error.
    QVERIFY(!writeFileSafely(m_dir->filePath(name), "text", &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(QFileInfo(m_dir->filePath("folder")).isDir());
    QVERIFY(S_ISFIFO(modeOf(m_dir->filePath("fifo"))));
    QVERIFY(S_ISLNK(modeOf(m_dir->filePath("fifo-link"))));
}

void TestSaveFile::failedSaveKeepsTheOldFile_data()
{
    // "injected" installs the half-way writer and "full" mounts a 64 KB file system. "readonly"
    // uses file modes, or a read-only mount when the test runs as root.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("viaSaveAs");
    QTest::newRow("full disk imitated, Save") << "injected" << false;
    QTest::newRow("full disk imitated, Save As") << "injected" << true;
    QTest::newRow("full tmpfs, Save") << "full" << false;
    QTest::newRow("full tmpfs, Save As") << "full" << true;
    // A writable file in a read-only folder is written in place (tst_saveinplace).
    QTest::newRow("read-only folder and file, Save") << "readonly" << false;
    QTest::newRow("read-only folder and file, Save As") << "readonly" << true;
}

void TestSaveFile::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, how);
    QFETCH(bool, viaSaveAs);
    // cleanup() restores the permissions of a folder with exactly this name, so the two must stay
    // the same.
    const QString folder = m_dir->filePath("locked");
    QVERIFY(QDir(m_dir->path()).mkdir("locked"));
    const QString path = folder + QStringLiteral("/script.cs");
    const QByteArray old("old text;\r\n");

    // Being local, the mount is released when the function returns, even through a failed check or
    // a skip, and so before cleanup() deletes the folder.
    std::unique_ptr<Mount> mount;
    const bool root = ::geteuid() == 0;
    if (how == QLatin1String("injected")) {
        QVERIFY(writeFile(path, old));
        setSaveWriterForTesting(halfThenFull);
    } else if (how == QLatin1String("full")) {
        mount = std::make_unique<Mount>(folder, QStringLiteral("size=64k"));
        if (!mount->mounted())
            QSKIP("mounting a small tmpfs is not permitted here");
        QVERIFY(writeFile(path, old));
    } else if (root) {
        // Root writes into folders whatever their mode, but not into a read-only mount.
        mount = std::make_unique<Mount>(folder, QStringLiteral("size=64k"));
        if (!mount->mounted())
            QSKIP("root ignores folder modes and mounting a read-only tmpfs is not permitted here");
        QVERIFY(writeFile(path, old));
        QVERIFY(mount->remountReadOnly());
    } else {
        QVERIFY(writeFile(path, old));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        // The owner keeps read and execute, because the checks below still have to list the folder
        // and open the file in it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }

    FakeDocumentHost host;
    FileCommands::New(host);
    frmDocument *document = host.ActiveForm();
    // Far more than the small file system holds.
    document->rtfText()->setPlainContent(QString(256 * 1024, QLatin1Char('x')));
    if (viaSaveAs) {
        // The path is queued as the fake dialog's answer, so Save As runs without a user.
        host.dialog.answers << path;
        FileCommands::SaveAs(host);
    } else {
        // Save takes its path from the caption, so setting it makes the new document stand for one
        // that is already on disk.
        document->setCaption(path);
        FileCommands::Save(host);
    }

    QCOMPARE(contentOf(path), old);
    // The listing must hold the old file alone: a partly written temporary file would appear as a
    // second entry.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"script.cs"});
    QCOMPARE(host.messages.texts.size(), 1);
    QVERIFY2(host.messages.texts[0].contains(path), qPrintable(host.messages.texts[0]));
    QCOMPARE(host.messages.titles[0], QStringLiteral("Tintpad"));
    // A failed Save As must not take on the new name, so the document keeps the caption it was
    // created with.
    QCOMPARE(document->caption(), viaSaveAs ? QStringLiteral("Document 1") : path);
}

QTEST_MAIN(TestSaveFile)
#include "tst_savefile.moc"
