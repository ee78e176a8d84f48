// SPDX-License-Identifier: GPL-3.0-or-later
// What a document remembers of its file, without an editor: the file's stamp and the hash
// of its bytes, and what they say about the file on disk later (the same, changed by
// someone else, gone), whatever the clock and the times of the file say.
#include "TestFiles.h"
#include "text/ContentHash.h"
#include "text/FileRecord.h"
#include "text/FileStamp.h"
#include "text/TextEncoding.h"
#include "text/TextLoader.h"
#include "text/TextSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testfiles::replaceByRename;
using testfiles::setModified;
using testfiles::writeFile;

namespace {

class NullSink : public TextSink
{
public:
    bool restart(qint64) override { return true; }
    bool reserve(qint64) override { return true; }
    void append(QByteArrayView) override {}
    QString errorString() const override { return QString(); }
};

} // namespace

class TestFileRecord : public QObject
{
    Q_OBJECT

private slots:
    void hashIgnoresHowBytesAreCut();
    void loaderHashesWhatItRead_data();
    void loaderHashesWhatItRead();
    void diskAgainstRecord_data();
    void diskAgainstRecord();
    void oldRecordTrustsTheStamp();
    void unreadable();
};

void TestFileRecord::hashIgnoresHowBytesAreCut()
{
    QByteArray bytes(200000, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 300);
    const quint64 whole = ContentHash::of(bytes);
    for (const qsizetype piece : {1, 999, 65536, 65537, 150000}) {
        ContentHash hash;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            hash.add(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        QCOMPARE(hash.result(), whole);
    }
    QByteArray other = bytes;
    other[123456] = char(other[123456] ^ 1);
    QVERIFY(ContentHash::of(other) != whole);
    QVERIFY(ContentHash::of(bytes.left(65536)) != ContentHash::of(bytes.left(65537)));
    QVERIFY(ContentHash::of(QByteArray()) != ContentHash::of(QByteArray(1, '\0')));
}

void TestFileRecord::loaderHashesWhatItRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << QByteArray("x = 1;\r\nend;\r\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBFz\xC3\xA9;\n");
    QTest::newRow("UTF-16 LE with a mark") << QByteArray("\xFF\xFEx\0;\0", 6);
    QTest::newRow("UTF-16 BE, no mark") << QByteArray("\0a\0b\0c\0d", 8);
    // Read as UTF-8 first, then again from the start as Windows-1252.
    QTest::newRow("Windows-1252 found late") << QByteArray(70000, 'a') + QByteArray("\xE9\xFF");
}

// The hash taken while loading is the hash of the file's bytes, as a later check reads
// them: the mark, a reading started over and the slices change nothing.
void TestFileRecord::loaderHashesWhatItRead()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.cs"));
    QVERIFY(writeFile(path, bytes));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    NullSink sink;
    TextLoader loader(file, sink, 4096);
    QCOMPARE(loader.run(), TextLoader::Done);
    QCOMPARE(loader.contentHash(), ContentHash::ofFile(path).value());
}

void TestFileRecord::diskAgainstRecord_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("expected");
    using D = FileRecord::Disk;
    enum {
        None,
        SameSizeSameTime,
        OtherSize,
        RenamedOver,
        RenamedOverSameBytes,
        Deleted,
        TouchedOnly,
        Folder
    };
    QTest::newRow("unchanged") << int(None) << int(D::Same);
    QTest::newRow("rewritten in the same second, same size, time set back")
        << int(SameSizeSameTime) << int(D::Changed);
    QTest::newRow("changed size") << int(OtherSize) << int(D::Changed);
    QTest::newRow("replaced by rename") << int(RenamedOver) << int(D::Changed);
    QTest::newRow("replaced by rename, the same bytes")
        << int(RenamedOverSameBytes) << int(D::Same);
    QTest::newRow("deleted") << int(Deleted) << int(D::Gone);
    QTest::newRow("only its time moved") << int(TouchedOnly) << int(D::Same);
    QTest::newRow("a folder in its place") << int(Folder) << int(D::Gone);
}

void TestFileRecord::diskAgainstRecord()
{
    QFETCH(int, change);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.cs"));
    const QByteArray bytes("total = 100;\r\n");
    QVERIFY(writeFile(path, bytes));
    // As Save records it: right after the write, when the times say least.
    const FileRecord record = FileRecord::afterWrite(path, bytes);
    QVERIFY(record.isSet());
    const FileStamp before = record.stamp();
    switch (change) {
    case 1: // SameSizeSameTime
        QVERIFY(writeFile(path, "total = 900;\r\n"));
        QVERIFY(setModified(path, before.modifiedNs));
        QCOMPARE(FileStamp::ofPath(path).size, before.size);
        QCOMPARE(FileStamp::ofPath(path).modifiedNs, before.modifiedNs);
        break;
    case 2:
        QVERIFY(writeFile(path, "total = 1000;\r\n"));
        break;
    case 3:
        QVERIFY(replaceByRename(path, "total = 900;\r\n"));
        break;
    case 4:
        QVERIFY(replaceByRename(path, bytes));
        break;
    case 5:
        QVERIFY(QFile::remove(path));
        break;
    case 6:
        QVERIFY(setModified(path, before.modifiedNs + 5'000'000'000));
        break;
    case 7:
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        break;
    }
    FileStamp seen;
    QCOMPARE(int(record.compare(path, &seen)), expected);
    QCOMPARE(seen.exists, expected != int(FileRecord::Disk::Gone));
    QCOMPARE(seen.sameFile(before), change == 0 || change == 1 || change == 2 || change == 6);
}

// A record taken long after the file was last written trusts an unchanged stamp without
// reading the file; a stamp that moved still sends it to the bytes.
void TestFileRecord::oldRecordTrustsTheStamp()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.cs"));
    QVERIFY(writeFile(path, "a;\r\n"));
    const FileStamp stamp = FileStamp::ofPath(path);
    const qint64 later = stamp.changedNs + 3 * FileRecord::kTimesSayNothingNs;
    // A hash that is not the file's: only a read of the bytes could notice.
    const FileRecord old(stamp, ContentHash::of("b;\r\n"), later);
    QCOMPARE(old.compare(path), FileRecord::Disk::Same);
    FileRecord recent(stamp, ContentHash::of("b;\r\n"), stamp.changedNs + 1000);
    QCOMPARE(recent.compare(path), FileRecord::Disk::Changed);
    // Found the same later on, the record trusts the stamp from then on.
    FileRecord checked(stamp, ContentHash::of("a;\r\n"), stamp.changedNs + 1000);
    QCOMPARE(checked.compare(path), FileRecord::Disk::Same);
    checked.refresh(stamp, later);
    QCOMPARE(checked.compare(path), FileRecord::Disk::Same);
    QVERIFY(writeFile(path, "cc;\r\n"));
    QCOMPARE(checked.compare(path), FileRecord::Disk::Changed);
}

void TestFileRecord::unreadable()
{
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.cs"));
    QVERIFY(writeFile(path, "a;\r\n"));
    const FileRecord record = FileRecord::afterWrite(path, "a;\r\n");
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    QCOMPARE(record.compare(path), FileRecord::Disk::Unreadable);
}

QTEST_GUILESS_MAIN(TestFileRecord)
#include "tst_filerecord.moc"
