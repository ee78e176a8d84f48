// SPDX-License-Identifier: GPL-3.0-or-later
// Loading keeps a file's bytes: whatever the encoding, NULs included, a line of megabytes
// too, a loaded file saves back byte for byte with only its line breaks made CR LF. A file
// that is not UTF-8 reads as Windows-1252. What is not a regular file is refused at once
// and leaves the editor as it was.
#include "EditorTestFiles.h"
#include "editor/RichTextBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testfiles::scriptFixture;
using testfiles::contentOf;

} // namespace

class TestLoadFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void eightBitTextStaysEightBit();
    void refused_data();
    void refused();
};

void TestLoadFile::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("text"); // the editor's text; "-" when not checked

    QTest::newRow("Windows-1252 with accents")
        << "cp1252.cs" << contentOf(scriptFixture("cp1252.cs"))
        << QStringLiteral("// Caf\u00e9 \u00e0 la cr\u00e8me, \u00fcber na\u00efve \u20ac5 \u201cquoted\u201d\r\n"
                          "x = \"\u00c5ngstr\u00f6m\";\r\n");
    QTest::newRow("Windows-1252 punctuation and its unused bytes")
        << "cp1252-high.cs" << QByteArray("\x80\x81\x82\x8d\x8f\x90\x91\x96\x97\x99\x9d\x9f\xa0\xff")
        << QStringLiteral("\u20ac\u0081\u201a\u008d\u008f\u0090\u2018\u2013\u2014\u2122\u009d\u0178\u00a0\u00ff");
    QTest::newRow("Windows-1252 with NULs")
        << "cp1252-nul.cs" << QByteArray("\0\x80\r\n\0\r\n\xe9", 8) << QStringLiteral("\u0000\u20ac\r\n\u0000\r\n\u00e9");
    QTest::newRow("NUL bytes") << "nuls.cs" << QByteArray("a\0b\0\0c;\r\n\0\r\nend", 15)
                               << QString::fromLatin1("a\0b\0\0c;\r\n\0\r\nend", 15);
    QTest::newRow("mixed LF, CR, CR LF become CR LF")
        << "mixed-eol.cs" << QByteArray("one\r\ntwo\r\nthree\r\nfour\r\n\r\nsix\r\n\r\nend\r\n")
        << "one\r\ntwo\r\nthree\r\nfour\r\n\r\nsix\r\n\r\nend\r\n";
    QTest::newRow("UTF-8 shown as its characters")
        << "utf8" << QStringLiteral("Gr\u00fc\u00dfe \u20ac;").toUtf8() << QStringLiteral("Gr\u00fc\u00dfe \u20ac;");
    QTest::newRow("empty file") << "empty" << QByteArray() << QString();
    const QByteArray longLine = QByteArray("alpha = b\xc3\xa9ta(1);\t").repeated(60000);
    QTest::newRow("one line of 1.2 MB") << "long-line" << longLine << QString::fromUtf8(longLine);
}

void TestLoadFile::roundTrip()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, saved);
    QFETCH(QString, text);
    RichTextBox editor;
    editor.setPlainContent(QStringLiteral("earlier text"));
    QString error;
    const QString fixture = scriptFixture(file);
    const bool loaded =
        QFile::exists(fixture) ? editor.LoadFile(fixture, &error) : testfiles::loadBytes(editor, saved, &error);
    QVERIFY2(loaded, qPrintable(error));
    QTemporaryDir dir;
    QCOMPARE(editor.Text(), text);
    const QString target = dir.filePath("saved.cs");
    QVERIFY2(editor.SaveFile(target, 1, &error), qPrintable(error));
    QCOMPARE(contentOf(target), saved);
}

void TestLoadFile::eightBitTextStaysEightBit()
{
    // A letter typed into a Windows-1252 script is written in that script's encoding.
    RichTextBox editor;
    QString error;
    QVERIFY2(editor.LoadFile(scriptFixture("cp1252.cs"), &error), qPrintable(error));
    editor.setSelStart(editor.textLength());
    editor.setSelText(QStringLiteral("\u00fc\n"));
    QTemporaryDir dir;
    QVERIFY2(editor.SaveFile(dir.filePath("out.cs"), 1, &error), qPrintable(error));
    QCOMPARE(contentOf(dir.filePath("out.cs")), contentOf(scriptFixture("cp1252.cs")) + "\xfc\r\n");
}

void TestLoadFile::refused_data()
{
    QTest::addColumn<QString>("path"); // %1 is a temporary folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "%1/gone.cs" << "does not exist";
    QTest::newRow("folder") << "%1" << "folder";
    QTest::newRow("FIFO without a writer") << "%1/fifo" << "not a regular file";
    QTest::newRow("link to a FIFO") << "%1/fifo-link" << "not a regular file";
    QTest::newRow("character device") << "/dev/null" << "not a regular file";
    // Past what the editor's positions can count: refused before anything is read.
    QTest::newRow("larger than 2 GB") << "%1/huge.cs"
                                      << "too large";
}

void TestLoadFile::refused()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600) == 0);
    QVERIFY(::symlink("fifo", QFile::encodeName(dir.filePath("fifo-link")).constData()) == 0);
    {
        // Sparse: no disk space taken.
        QFile huge(dir.filePath("huge.cs"));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(3) << 30));
    }
    path.replace(QStringLiteral("%1"), dir.path());

    RichTextBox editor;
    editor.setPlainContent(QStringLiteral("kept;"));
    QString error;
    QVERIFY(!editor.LoadFile(path, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(editor.Text(), QStringLiteral("kept;"));
}

QTEST_MAIN(TestLoadFile)
#include "tst_loadfile.moc"
