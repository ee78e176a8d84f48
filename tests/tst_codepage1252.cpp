// SPDX-License-Identifier: GPL-3.0-or-later
// A script that is not UTF-8 is Windows-1252 text: its bytes show as that code page's
// characters, what the user types or pastes is kept and saved in it, and a character the
// code page cannot store makes the save fail with the old file untouched.
#include "EditorTestFiles.h"
#include "KeyInput.h"
#include "editor/RichTextBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

using keyinput::typeText;
using testfiles::contentOf;

// "café", the euro sign, the five unused bytes and a NUL, none of it UTF-8.
const QByteArray kFile("caf\xe9 \x80\r\n\x81\x8d\x8f\x90\x9d\0end", 17);
const QString kText = QStringLiteral("caf\u00e9 \u20ac\r\n\u0081\u008d\u008f\u0090\u009d") + QChar(0) +
                      QStringLiteral("end");

} // namespace

class TestCodePage1252 : public QObject
{
    Q_OBJECT

private slots:
    void showsTheCodePageCharacters();
    void savedUnchangedIsTheSameFile();
    void typedEuroSavesAsItsByte();
    void unstorableCharacterFailsTheSave_data();
    void unstorableCharacterFailsTheSave();
    void pastedMarkupSavesInTheCodePage();

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    bool load(RichTextBox &editor);
    QTemporaryDir m_dir;
};

bool TestCodePage1252::load(RichTextBox &editor)
{
    QString error;
    const bool ok = testfiles::writeAndLoad(editor, path("in.cs"), kFile, &error);
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

void TestCodePage1252::showsTheCodePageCharacters()
{
    RichTextBox editor;
    QVERIFY(load(editor));
    QVERIFY(testfiles::isWindows1252(editor));
    QCOMPARE(editor.Text(), kText);
    QCOMPARE(editor.textLength(), int(kText.size()));
    editor.setSelStart(5);
    editor.setSelLength(1);
    QCOMPARE(editor.SelText(), QStringLiteral("\u20ac"));
    editor.setSelStart(8);
    editor.setSelLength(5);
    QCOMPARE(editor.SelText(), QStringLiteral("\u0081\u008d\u008f\u0090\u009d"));
}

void TestCodePage1252::savedUnchangedIsTheSameFile()
{
    RichTextBox editor;
    QVERIFY(load(editor));
    QCOMPARE(testfiles::savedBytes(editor), kFile);
    QString error;
    QVERIFY2(editor.SaveFile(path("out.cs"), 1, &error), qPrintable(error));
    QCOMPARE(contentOf(path("out.cs")), kFile);
}

void TestCodePage1252::typedEuroSavesAsItsByte()
{
    RichTextBox editor;
    QVERIFY(load(editor));
    // Typed text takes the colour of the character before it.
    editor.setSelStart(0);
    editor.setSelLength(4);
    editor.setSelColor(0x0000ff);
    editor.setSelStart(4);
    typeText(&editor, QStringLiteral("\u20ac"));
    QCOMPARE(editor.Text(), QStringLiteral("caf\u00e9\u20ac") + kText.mid(4));
    QCOMPARE(editor.colourAt(4), ColourValue(0x0000ff));
    QString error;
    QVERIFY2(editor.SaveFile(path("in.cs"), 1, &error), qPrintable(error));
    QCOMPARE(contentOf(path("in.cs")), kFile.left(4) + '\x80' + kFile.mid(4));
}

void TestCodePage1252::unstorableCharacterFailsTheSave_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byKey"); // else pasted as plain text (Scintilla takes no key for these)
    QTest::newRow("CJK typed") << QStringLiteral("\u6f22") << true;
    QTest::newRow("CJK pasted") << QStringLiteral("\u6f22") << false;
    QTest::newRow("emoji pasted") << QStringLiteral("\U0001F600") << false;
    QTest::newRow("C1 control whose byte is a letter") << QStringLiteral("\u0080") << false;
}

void TestCodePage1252::unstorableCharacterFailsTheSave()
{
    QFETCH(QString, typed);
    QFETCH(bool, byKey);
    RichTextBox editor;
    QVERIFY(load(editor));
    editor.setSelStart(2);
    if (byKey)
        typeText(&editor, typed);
    else
        editor.setSelRTF(typed);
    QCOMPARE(editor.Text(), kText.left(2) + typed + kText.mid(2));
    QString error;
    QVERIFY(!editor.SaveFile(path("in.cs"), 1, &error));
    QVERIFY2(error.contains(QStringLiteral("Windows-1252")) && error.contains(typed), qPrintable(error));
    QCOMPARE(contentOf(path("in.cs")), kFile);
    QVERIFY(testfiles::isWindows1252(editor)); // still meant for the same file
}

void TestCodePage1252::pastedMarkupSavesInTheCodePage()
{
    RichTextBox editor;
    QVERIFY(load(editor));
    editor.setSelStart(0);
    editor.setSelRTF(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\colortbl;\\red255\\green0\\blue0;}"
                                    "\\cf1 \\'80\\u8482?}"));
    QCOMPARE(editor.Text(), QStringLiteral("\u20ac\u2122") + kText);
    QCOMPARE(editor.colourAt(1), ColourValue(0x0000ff));
    QString error;
    QVERIFY2(editor.SaveFile(path("out.cs"), 1, &error), qPrintable(error));
    QCOMPARE(contentOf(path("out.cs")), "\x80\x99" + kFile);

    // Copied back out as markup, the pasted text comes in again the same.
    editor.setSelStart(0);
    editor.setSelLength(2);
    const QString markup = editor.SelRTF();
    editor.setSelStart(editor.textLength());
    editor.setSelRTF(markup);
    QCOMPARE(editor.Text(), QStringLiteral("\u20ac\u2122") + kText + QStringLiteral("\u20ac\u2122"));
    QCOMPARE(editor.colourAt(editor.textLength() - 1), ColourValue(0x0000ff));
}

QTEST_MAIN(TestCodePage1252)
#include "tst_codepage1252.moc"
