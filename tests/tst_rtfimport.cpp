// SPDX-License-Identifier: GPL-3.0-or-later
// RTF written by other programs, opened with LoadFile and pasted as markup: the editor shows
// the text and colours a word processor shows.
#include "RtfCases.h"
#include "editor/RichTextBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The colour of text that names none, in a fresh editor.
ColourValue defaultColour()
{
    RichTextBox box;
    box.setPlainContent(QStringLiteral("x"));
    return box.colourAt(0);
}

ColourValue expectedColour(uint colour)
{
    return colour == RtfCases::kDefault ? defaultColour() : ColourValue(colour);
}

} // namespace

class TestRtfImport : public QObject
{
    Q_OBJECT

private slots:
    void loadFile_data() { cases(); }
    void loadFile();
    void paste_data() { cases(); }
    void paste();

private:
    static void cases()
    {
        RtfCases::addColumns();
        RtfCases::addRows();
    }
};

void TestRtfImport::loadFile()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QFETCH(int, position);
    QFETCH(uint, colour);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    file.close();

    RichTextBox box;
    box.setPlainContent(QStringLiteral("old"));
    QString error;
    QVERIFY2(box.LoadFile(path, &error), qPrintable(error));
    QCOMPARE(box.Text(), expected);
    if (position >= 0)
        QCOMPARE(box.colourAt(position), expectedColour(colour));
}

void TestRtfImport::paste()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QFETCH(int, position);
    QFETCH(uint, colour);
    // Pasted between two characters, the markup arrives as characters.
    RichTextBox box;
    box.setPlainContent(QStringLiteral("[]"));
    box.setSelStart(1);
    box.setSelRTF(QString::fromLatin1(rtf));
    QCOMPARE(box.Text(), u'[' + expected + u']');
    if (position >= 0)
        QCOMPARE(box.colourAt(position + 1), expectedColour(colour));
}

QTEST_MAIN(TestRtfImport)
#include "tst_rtfimport.moc"
