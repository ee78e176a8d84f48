// SPDX-License-Identifier: GPL-3.0-or-later
// What a load leaves the document knowing of its file: each load that succeeds replaces
// what the one before found (the encoding Save writes, whether the file looked like text,
// whether a plain Save changes it); one that fails leaves it as it was.
#include "EditorTestFiles.h"
#include "editor/RichTextBox.h"

#include <QTemporaryDir>
#include <QTest>

using namespace testfiles;

class TestFileFacts : public QObject
{
    Q_OBJECT

private slots:
    void eachLoadReplacesTheFacts_data();
    void eachLoadReplacesTheFacts();
};

void TestFileFacts::eachLoadReplacesTheFacts_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second"); // null: a file that is not there
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("notText");
    QTest::addColumn<bool>("saveChanges");
    QTest::addColumn<QByteArray>("saved");

    const QByteArray notText1252("caf\xe9 \x81\n");
    const QByteArray markup("{\\rtf1 caf\\'e9}");
    QTest::newRow("not text, then markup")
        << QByteArray("a\0b\nc", 5) << markup << int(TextEncoding::Utf8) << false << false
        << QByteArray("caf\xc3\xa9");
    QTest::newRow("Windows-1252 not text, then UTF-8 text")
        << notText1252 << QByteArray("a;\r\n") << int(TextEncoding::Utf8) << false << false
        << QByteArray("a;\r\n");
    QTest::newRow("markup, then Windows-1252 not text")
        << markup << notText1252 << int(TextEncoding::Windows1252) << true << true
        << QByteArray("caf\xe9 \x81\r\n");
    QTest::newRow("UTF-16, then markup")
        << QByteArray("\xff\xfe"
                      "a\0;\0",
                      6)
        << markup << int(TextEncoding::Utf8) << false << false << QByteArray("caf\xc3\xa9");
    QTest::newRow("Windows-1252 not text, then a file that is not there")
        << notText1252 << QByteArray() << int(TextEncoding::Windows1252) << true << true
        << QByteArray("caf\xe9 \x81\r\n");
}

void TestFileFacts::eachLoadReplacesTheFacts()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, encoding);
    QFETCH(bool, notText);
    QFETCH(bool, saveChanges);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    RichTextBox editor;
    QString error;
    QVERIFY2(writeAndLoad(editor, dir.filePath(QStringLiteral("first.cs")), first, &error),
             qPrintable(error));
    if (second.isNull())
        QVERIFY(!editor.LoadFile(dir.filePath(QStringLiteral("missing.cs"))));
    else
        QVERIFY2(writeAndLoad(editor, dir.filePath(QStringLiteral("second.cs")), second, &error),
                 qPrintable(error));

    QCOMPARE(int(editor.fileEncoding().kind()), encoding);
    QCOMPARE(editor.isNotText(), notText);
    QCOMPARE(editor.saveChangesNotText(), saveChanges);
    QCOMPARE(savedBytes(editor), saved);
}

QTEST_MAIN(TestFileFacts)
#include "tst_filefacts.moc"
