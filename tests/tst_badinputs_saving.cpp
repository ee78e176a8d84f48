// SPDX-License-Identifier: GPL-3.0-or-later
// Saving where it cannot or should not simply write: a read-only file or folder, a disk
// that fills up part way, a symbolic link, a file someone else replaced. A save either
// puts the whole text at the path or fails with a reason, and then every file that was
// there is as it was and nothing half-written is left behind.
#include "TestFiles.h"
#include "editor/RichTextBox.h"
#include "EditorTestFiles.h"
#include "tst_badinputs_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace badinputs;

namespace {

const QByteArray kOld = "old text\r\n";

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Hands folder (and what is in it) to nobody when running as root, so that a child that
// becomes nobody owns it the way a user owns their own files.
bool giveToNobody(const QString &folder)
{
    if (::geteuid() != 0)
        return true;
    if (::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) != 0)
        return false;
    for (const QString &name : entries(folder))
        if (::lchown(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), kNobody, kNobody) != 0)
            return false;
    return true;
}

// What a symbolic link says, as written.
QString linkText(const QString &link)
{
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer, length));
}

bool symbolicLink(const QString &text, const QString &link)
{
    return ::symlink(QFile::encodeName(text).constData(), QFile::encodeName(link).constData()) == 0;
}

bool writeProcFile(const char *path, const QByteArray &text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Gives this (single-threaded, forked) process a mount namespace of its own, where it may
// mount a tmpfs that nobody else sees and that goes away with it.
bool privateMounts()
{
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
    } else {
        const QByteArray uid = QByteArray::number(::geteuid());
        const QByteArray gid = QByteArray::number(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeProcFile("/proc/self/setgroups", "deny")
            || !writeProcFile("/proc/self/uid_map", uid + ' ' + uid + " 1")
            || !writeProcFile("/proc/self/gid_map", gid + ' ' + gid + " 1"))
            return false;
    }
    // Keep our mounts from spreading back to the namespace we came from.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Fills the file system that holds folder with one file until no byte more fits.
bool fillUp(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    return filler.write("f", 1) != 1;
}

} // namespace

class TestBadInputsSaving : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refusedByModes_data();
    void refusedByModes();
    void writeFailsPartWay_data();
    void writeFailsPartWay();
    void throughSymbolicLink_data();
    void throughSymbolicLink();
    void fileReplacedSinceOpened_data();
    void fileReplacedSinceOpened();

private:
    QString folder() const { return m_dir->path(); }
    QString path(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    std::unique_ptr<QTemporaryDir> m_dir;
    RichTextBox *m_editor = nullptr;
};

void TestBadInputsSaving::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_editor = new RichTextBox;
    m_editor->setPlainContent(QStringLiteral("the new text\r\n").repeated(10000));
}

void TestBadInputsSaving::cleanup()
{
    delete m_editor;
    m_editor = nullptr;
    if (m_dir) // a folder left read-only could not be emptied
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

void TestBadInputsSaving::refusedByModes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // the program's own sentence, not Qt's
    QTest::newRow("onto a read-only file") << "read-only file"
                                           << "The file is read-only.";
    QTest::newRow("a new file into a read-only folder")
        << "read-only folder, new file"
        << "A new file cannot be made in its folder (Permission denied).";
    // A writable file in a read-only folder is written in place (tst_saveinplace).
    QTest::newRow("onto a read-only file in a read-only folder")
        << "read-only folder, read-only file"
        << "The file is read-only.";
}

void TestBadInputsSaving::refusedByModes()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const bool existing = kind != QLatin1String("read-only folder, new file");
    const QString target = path("script.cs");
    if (existing)
        QVERIFY(writeFile(target, kOld));
    QVERIFY(giveToNobody(folder()));
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto exec = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if (kind != QLatin1String("read-only folder, new file"))
        QVERIFY(QFile::setPermissions(target, readOnly));
    if (kind != QLatin1String("read-only file"))
        QVERIFY(QFile::setPermissions(folder(), readOnly | exec));
    const QFileDevice::Permissions modeBefore = QFileInfo(target).permissions();
    const QStringList before = entries(folder());

    enum { Refused = 1, Saved, NoReason, OtherReason };
    RichTextBox &editor = *m_editor;
    const int result = runWithoutRoot([&] {
        QString error;
        if (editor.SaveFile(target, 1, &error))
            return int(Saved);
        if (error.isEmpty())
            return int(NoReason);
        if (error != reason)
            qWarning("reason given: %s", qPrintable(error));
        return error == reason ? int(Refused) : int(OtherReason);
    });
    if (result == kCannotDropRoot)
        QSKIP("running as root and cannot become another user, so file modes do not apply");
    if (result == Saved && ::geteuid() != 0)
        QSKIP("this file system ignores file modes");
    QCOMPARE(result, int(Refused));
    QCOMPARE(entries(folder()), before);
    if (existing) {
        QCOMPARE(readFile(target), kOld);
        QCOMPARE(QFileInfo(target).permissions(), modeBefore);
    }
}

void TestBadInputsSaving::writeFailsPartWay_data()
{
    QTest::addColumn<bool>("tmpfs"); // else a file size limit stops the write
    QTest::newRow("onto a full file system") << true;
    QTest::newRow("the write stops part way (file size limit)") << false;
}

void TestBadInputsSaving::writeFailsPartWay()
{
    QFETCH(bool, tmpfs);
    const QString place = folder() + QStringLiteral("/disk");
    QVERIFY(QDir().mkpath(place));
    const QString target = place + QStringLiteral("/script.cs");
    if (!tmpfs)
        QVERIFY(writeFile(target, kOld));

    enum { Refused = 1, Saved, NoReason, OldFileChanged, LeftBehind, CannotMount };
    RichTextBox &editor = *m_editor;
    const int result = runInChild([&] {
        if (tmpfs) {
            // Only the child sees this file system, which vanishes with it, so it checks
            // the outcome itself.
            if (!privateMounts() || ::mount("tintpad-test", QFile::encodeName(place).constData(), "tmpfs", 0,
                                            "size=64k,mode=0700")
                    != 0)
                return int(CannotMount);
            if (!writeFile(target, kOld) || !fillUp(place))
                return int(CannotMount);
        } else {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
            const rlimit limit{16 * 1024, 16 * 1024};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return int(CannotMount);
        }
        const QStringList before = entries(place);
        QString error;
        if (editor.SaveFile(target, 1, &error))
            return int(Saved);
        if (error.isEmpty())
            return int(NoReason);
        if (readFile(target) != kOld)
            return int(OldFileChanged);
        if (entries(place) != before)
            return int(LeftBehind);
        return int(Refused);
    });
    if (result == CannotMount)
        QSKIP("a small tmpfs cannot be mounted here (no mount namespace for this user)");
    QCOMPARE(result, int(Refused));
    if (!tmpfs) {
        QCOMPARE(readFile(target), kOld);
        QCOMPARE(entries(place), QStringList{QStringLiteral("script.cs")});
    }
}

void TestBadInputsSaving::throughSymbolicLink_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<QString>("pointsTo");   // as written in the link
    QTest::addColumn<QString>("targetName"); // the file that gets the text
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("relative link") << "link.cs" << "target.cs" << "target.cs" << true;
    QTest::newRow("absolute link") << "link.cs" << "@/target.cs" << "target.cs" << true;
    QTest::newRow("relative link from another folder") << "sub/link.cs" << "../target.cs" << "target.cs" << true;
    QTest::newRow("link to a link") << "link.cs" << "middle.cs" << "target.cs" << true;
    QTest::newRow("dangling link") << "link.cs" << "target.cs" << "target.cs" << false;
}

void TestBadInputsSaving::throughSymbolicLink()
{
    QFETCH(QString, linkName);
    QFETCH(QString, pointsTo);
    QFETCH(QString, targetName);
    QFETCH(bool, targetExists);
    pointsTo.replace(QLatin1Char('@'), folder());
    QVERIFY(QDir(folder()).mkpath(QStringLiteral("sub")));
    const QString target = m_dir->filePath(targetName);
    if (targetExists)
        QVERIFY(writeFile(target, kOld));
    if (QTest::currentDataTag() == QByteArray("link to a link"))
        QVERIFY(symbolicLink(QStringLiteral("target.cs"), path("middle.cs")));
    const QString link = m_dir->filePath(linkName);
    QVERIFY(symbolicLink(pointsTo, link));

    QString error;
    QVERIFY2(m_editor->SaveFile(link, 1, &error), qPrintable(error));
    QCOMPARE(readFile(target), testfiles::savedBytes(*m_editor));
    const QFileInfo info(link);
    QVERIFY(info.isSymLink());
    QCOMPARE(linkText(link), pointsTo);
}

void TestBadInputsSaving::fileReplacedSinceOpened_data()
{
    QTest::addColumn<bool>("replaced"); // else deleted
    QTest::newRow("replaced by another program") << true;
    QTest::newRow("deleted") << false;
}

void TestBadInputsSaving::fileReplacedSinceOpened()
{
    QFETCH(bool, replaced);
    const QString target = path("script.cs");
    QString error;
    QVERIFY2(testfiles::writeAndLoad(*m_editor, target, kOld, &error), qPrintable(error));
    m_editor->setPlainContent(QStringLiteral("edited after opening\r\n"));
    // Open handles keep both files reachable, to show that neither is written in place (a
    // second name would be a hard link, which is written in place on purpose).
    QFile opened(target);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    const QByteArray other = "written by another program\r\n";
    QFile replacement(path("other.tmp"));
    if (replaced) {
        QVERIFY(writeFile(path("other.tmp"), other));
        QVERIFY(replacement.open(QIODevice::ReadOnly));
        QCOMPARE(::rename(QFile::encodeName(path("other.tmp")).constData(), QFile::encodeName(target).constData()), 0);
    } else {
        QVERIFY(QFile::remove(target));
    }

    QVERIFY2(m_editor->SaveFile(target, 1, &error), qPrintable(error));
    QCOMPARE(readFile(target), QByteArray("edited after opening\r\n"));
    QCOMPARE(opened.readAll(), kOld);
    if (replaced)
        QCOMPARE(replacement.readAll(), other);
    QCOMPARE(entries(folder()), QStringList{QStringLiteral("script.cs")});
}

QTEST_MAIN(TestBadInputsSaving)
#include "tst_badinputs_saving.moc"
