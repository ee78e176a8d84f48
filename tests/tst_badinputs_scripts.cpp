// SPDX-License-Identifier: GPL-3.0-or-later
// Scripts that are not what the editor expects: empty, binary, not UTF-8, huge, or not a
// readable file at all. Each loads with its bytes kept (only line breaks become CR LF)
// and saves back the same, or is refused at once with a reason and the editor unchanged.
#include "TestFiles.h"
#include "editor/RichTextBox.h"
#include "EditorTestFiles.h"
#include "tst_badinputs_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace badinputs;

namespace {

// Line breaks as the editor holds them, worked out the plain way.
QByteArray withCrLf(QByteArray bytes)
{
    return bytes.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// A file that is not UTF-8 reads as Windows-1252, with its five unused bytes as the C1
// controls of the same number.
QString fromWindows1252(const QByteArray &bytes)
{
    static const QString high = QStringLiteral(
        "\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f"
        "\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178");
    QString text = QString::fromLatin1(bytes);
    for (QChar &c : text)
        if (c.unicode() >= 0x80 && c.unicode() < 0xa0)
            c = high.at(c.unicode() - 0x80);
    return text;
}

const QString kKept = QStringLiteral("text that must stay\r\n");

} // namespace

class TestBadInputsScripts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loadsAndSavesBack_data();
    void loadsAndSavesBack();
    void refused_data();
    void refused();
    void unreadable();
    void twoHundredMegabytes();

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

void TestBadInputsScripts::init()
{
    QVERIFY(m_dir.isValid());
    for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        QFile::remove(m_dir.filePath(name));
}

void TestBadInputsScripts::loadsAndSavesBack_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("held"); // the bytes after loading, and on disk after saving
    QTest::addColumn<bool>("eightBit");

    QTest::newRow("0 bytes") << QByteArray() << QByteArray() << false;
    QTest::newRow("only line breaks") << QByteArray("\n\r\r\n\n\r") << QByteArray("\r\n\r\n\r\n\r\n\r\n") << false;
    QTest::newRow("NUL bytes") << bytesOf("a\0b\r\n\0\0") << bytesOf("a\0b\r\n\0\0") << false;
    QTest::newRow("UTF-8 with a byte order mark")
        << QByteArray("\xef\xbb\xbf" "caf\xc3\xa9\n") << QByteArray("\xef\xbb\xbf" "caf\xc3\xa9\r\n") << false;
    QTest::newRow("invalid UTF-8") << QByteArray("caf\xe9\r\n\xff\xfe\x80 end\n")
                                   << QByteArray("caf\xe9\r\n\xff\xfe\x80 end\r\n") << true;
    QTest::newRow("cut UTF-8 sequence at the end") << QByteArray("ok \xe2\x82") << QByteArray("ok \xe2\x82") << true;
    QTest::newRow("surrogate encoded in UTF-8") << QByteArray("\xed\xa0\x80") << QByteArray("\xed\xa0\x80") << true;
    const QByteArray binary = randomBytes(64 * 1024, 9);
    QTest::newRow("binary") << binary << withCrLf(binary) << true;
}

void TestBadInputsScripts::loadsAndSavesBack()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, held);
    QFETCH(bool, eightBit);
    RichTextBox editor;
    editor.setPlainContent(kKept);
    QString error;
    QVERIFY2(testfiles::writeAndLoad(editor, path("in.cs"), content, &error), qPrintable(error));
    QCOMPARE(testfiles::savedBytes(editor), held);
    QCOMPARE(testfiles::isWindows1252(editor), eightBit);
    // Every byte is text but a UTF-8 byte order mark, which the document keeps apart and
    // writes back first.
    const bool marked = !eightBit && held.startsWith("\xef\xbb\xbf");
    const QString text = eightBit ? fromWindows1252(held)
                                  : QString(QStringDecoder(QStringConverter::Utf8,
                                                           QStringConverter::Flag::ConvertInitialBom)
                                                .decode(marked ? held.mid(3) : held));
    QCOMPARE(editor.Text(), text);
    QCOMPARE(editor.textLength(), int(text.size()));

    QVERIFY2(editor.SaveFile(path("out.cs"), 1, &error), qPrintable(error));
    QCOMPARE(readFile(path("out.cs")), held);
    QCOMPARE(readFile(path("in.cs")), content); // loading never writes

    // What was saved loads back the same.
    RichTextBox again;
    QVERIFY2(again.LoadFile(path("out.cs"), &error), qPrintable(error));
    QCOMPARE(testfiles::savedBytes(again), held);
}

void TestBadInputsScripts::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // a word the message must hold

    QTest::newRow("a FIFO") << "fifo" << "regular file";
    QTest::newRow("a device (/dev/zero)") << "device" << "regular file";
    QTest::newRow("a link to a device") << "link to device" << "regular file";
    QTest::newRow("a folder") << "folder" << "folder";
    QTest::newRow("deleted before the load") << "deleted" << "not exist";
}

void TestBadInputsScripts::refused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString target = path("chosen.cs");
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
    if (kind == QLatin1String("device"))
        target = QStringLiteral("/dev/zero");
    if (kind == QLatin1String("link to device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), target));
    if (kind == QLatin1String("folder"))
        target = m_dir.path();
    if (kind == QLatin1String("deleted")) {
        QVERIFY(writeFile(target, "gone\r\n"));
        QVERIFY(QFile::remove(target));
    }

    RichTextBox editor;
    editor.setPlainContent(kKept);
    QString error;
    {
        HangGuard guard(20); // a FIFO without a writer, or an endless device, must not block
        QVERIFY(!editor.LoadFile(target, &error));
    }
    QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
    QCOMPARE(editor.Text(), kKept);
}

void TestBadInputsScripts::unreadable()
{
    const QString target = path("secret.cs");
    QVERIFY(writeFile(target, "secret\r\n"));
    QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(target, QFile::WriteOwner));

    RichTextBox editor;
    editor.setPlainContent(kKept);
    enum { Refused = 1, Loaded, ContentChanged, UnclearReason };
    const int result = runWithoutRoot([&] {
        QString error;
        if (editor.LoadFile(target, &error))
            return int(Loaded);
        if (editor.Text() != kKept)
            return int(ContentChanged);
        return error.contains(QLatin1String("permission"), Qt::CaseInsensitive) ? int(Refused) : int(UnclearReason);
    });
    if (result == kCannotDropRoot)
        QSKIP("running as root and cannot become another user, so file modes do not apply");
    if (result == Loaded && ::geteuid() != 0)
        QSKIP("this file system ignores file modes");
    QCOMPARE(result, int(Refused));
    QCOMPARE(editor.Text(), kKept);
}

void TestBadInputsScripts::twoHundredMegabytes()
{
    // Made here and deleted at once: CR LF lines of 64 bytes, so what loads is what was
    // written and the two can be compared by hash.
    constexpr qsizetype kChunk = 1 << 20;
    constexpr int kChunks = 200;
    QByteArray chunk;
    chunk.reserve(kChunk);
    const QByteArray line = QByteArray("x = (a + b) * c; $y[1] = {2}; !z % 3 - 4 / 5 : ").leftJustified(62, '.') + "\r\n";
    QCOMPARE(kChunk % line.size(), 0);
    while (chunk.size() < kChunk)
        chunk += line;
    QCryptographicHash written(QCryptographicHash::Sha256);
    {
        QFile file(path("huge.cs"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < kChunks; ++i) {
            QCOMPARE(file.write(chunk), kChunk);
            written.addData(chunk);
        }
    }

    RichTextBox editor;
    QString error;
    const bool loaded = editor.LoadFile(path("huge.cs"), &error);
    QFile::remove(path("huge.cs"));
    QVERIFY2(loaded, qPrintable(error));
    QCOMPARE(editor.textLength(), int(kChunk * kChunks));
    QCOMPARE(QCryptographicHash::hash(testfiles::savedBytes(editor), QCryptographicHash::Sha256),
             written.result());
}

QTEST_MAIN(TestBadInputsScripts)
#include "tst_badinputs_scripts.moc"
