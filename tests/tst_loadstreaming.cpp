// SPDX-License-Identifier: GPL-3.0-or-later
// Loading streams the file in pieces of 1 MiB: what crosses a piece boundary (a line
// break, a character, the first byte that is not UTF-8) must come back as if read whole,
// and a load that fails keeps the old content.
#include "EditorProbe.h"
#include "EditorTestFiles.h"
#include "editor/RichTextBox.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Has to match the size of the pieces the loader reads. With another size here the rows would
// still pass, but their breaks and characters would no longer fall on a boundary.
constexpr qsizetype kPiece = 1 << 20;

// One ASCII byte per character, so n is both the byte offset and the character offset of whatever
// is appended.
QByteArray filler(qsizetype n) { return QByteArray(n, 'a'); }

} // namespace

class TestLoadStreaming : public QObject
{
    Q_OBJECT

private slots:
    void acrossPieces_data();
    void acrossPieces();
    void failedLoadKeepsContent_data();
    void failedLoadKeepsContent();
    void recolourKeepsLoadedLook();

private:
    // Shared by the rows and tests: saved.cs is written over by each row, and missing.cs must not
    // be created here.
    QTemporaryDir m_dir;
};

void TestLoadStreaming::acrossPieces_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("expected");
    // True when a byte anywhere in the file rules out UTF-8, since that decides the encoding of
    // the whole text, pieces already read included.
    QTest::addColumn<bool>("eightBit");
    // A break at the very end opens one more, empty line, so text followed by a single CR counts
    // 2.
    QTest::addColumn<int>("lines");

    // One byte short of a piece: the next byte appended is the last of the first piece, and the
    // one after it starts the second.
    const QByteArray head = filler(kPiece - 1);
    QTest::newRow("CR LF split by the boundary") << head + "\r\nb" << head + "\r\nb" << false << 2;
    QTest::newRow("lone CR at the end of a piece") << head + "\rb" << head + "\r\nb" << false << 2;
    QTest::newRow("lone LF after the boundary") << filler(kPiece) + "\nb" << filler(kPiece) + "\r\nb" << false << 2;
    QTest::newRow("CR ending the file") << filler(kPiece) + "\r" << filler(kPiece) + "\r\n" << false << 2;
    QTest::newRow("character split by the boundary") << head + "\xc3\xa9" << head + "\xc3\xa9" << false << 1;
    // Once \xff has ruled out UTF-8, the later \xc3\xa9 is two Windows-1252 characters, not one;
    // both bytes must still be saved as they were.
    QTest::newRow("not UTF-8 after the first piece")
        << filler(kPiece + 500) + "\xff\r\nx\xc3\xa9" << filler(kPiece + 500) + "\xff\r\nx\xc3\xa9" << true << 2;
    // \xe2\x82 begins a three-byte character that never ends, which shows only when the file runs
    // out.
    QTest::newRow("cut inside the last character")
        << filler(2 * kPiece) + "\xe2\x82" << filler(2 * kPiece) + "\xe2\x82" << true << 1;
    // 1 + (kPiece - 3) + 1 bytes come before the CR, so it is the last byte of the first piece and
    // its LF the first of the second. The \x80 in front rules out UTF-8 from the start.
    const QByteArray high = "\x80" + filler(kPiece - 3) + "\x93\r\n\x94\x9d";
    QTest::newRow("Windows-1252 with a CR LF split by the boundary") << high << high << true << 2;
    // The \x80 lies in the second piece, after both LFs: starting over as Windows-1252 must
    // neither double nor lose a break, hence exactly 3 lines.
    QTest::newRow("not UTF-8 with lone LFs before it")
        << "x\n" + filler(kPiece) + "\n\x80" << "x\r\n" + filler(kPiece) + "\r\n\x80" << true << 3;
}

void TestLoadStreaming::acrossPieces()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);
    QFETCH(bool, eightBit);
    QFETCH(int, lines);
    RichTextBox editor;
    QString error;
    QVERIFY2(testfiles::loadBytes(editor, file, &error), qPrintable(error));
    QCOMPARE(testfiles::isWindows1252(editor), eightBit);
    QCOMPARE(EditorProbe::view(editor).lines(), lines);
    QVERIFY(testfiles::savedBytes(editor) == expected);
    // Saved again, the bytes are those loaded.
    const QString saved = m_dir.filePath(QStringLiteral("saved.cs"));
    QVERIFY2(editor.SaveFile(saved, 1, &error), qPrintable(error));
    QVERIFY(testfiles::contentOf(saved) == expected);
}

void TestLoadStreaming::failedLoadKeepsContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("missing.cs");
    QTest::newRow("folder") << QStringLiteral("folder");
}

void TestLoadStreaming::failedLoadKeepsContent()
{
    QFETCH(QString, name);
    // Also succeeds when the folder is already there, so each row can call it.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
    // The \xe4 before a space is not valid UTF-8, so the old content is Windows-1252 and the
    // failed load must leave that encoding alone as well as the text.
    const QByteArray old = filler(kPiece) + "\r\nold \xe4 text"; // kept one byte per character
    RichTextBox editor;
    QString error;
    QVERIFY2(testfiles::loadBytes(editor, old, &error), qPrintable(error));
    QVERIFY(!editor.LoadFile(m_dir.filePath(name), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(testfiles::savedBytes(editor) == old);
    QVERIFY(testfiles::isWindows1252(editor));
}

void TestLoadStreaming::recolourKeepsLoadedLook()
{
    const QByteArray file = "ab;cd\r\nef";
    std::array<ColourValue, 256> colourOfByte{};
    colourOfByte.fill(0x112233);
    colourOfByte[';'] = 0x0000ff;

    // Straight after a load every character takes the colour of its byte.
    RichTextBox loaded;
    QVERIFY(testfiles::loadBytes(loaded, file));
    loaded.recolourByByte(colourOfByte);
    QCOMPARE(loaded.colourAt(0), ColourValue(0x112233));
    QCOMPARE(loaded.colourAt(2), ColourValue(0x0000ff));
    // CR LF takes two positions, 5 and 6, so 8 is the final f.
    QCOMPARE(loaded.colourAt(8), ColourValue(0x112233));

    // A look given after the load survives the recolouring: only the colour changes.
    RichTextBox edited;
    QVERIFY(testfiles::loadBytes(edited, file));
    CharFormat italic;
    italic.italic = true;
    edited.setSelStart(0);
    edited.insertRuns({FormatRun{QStringLiteral("x"), italic}});
    edited.recolourByByte(colourOfByte);
    QVERIFY(edited.formatAt(0).italic);
    QVERIFY(!edited.formatAt(1).italic);
    QCOMPARE(edited.colourAt(0), ColourValue(0x112233));
    // The inserted x moved the semicolon from position 2 to 3.
    QCOMPARE(edited.colourAt(3), ColourValue(0x0000ff));
}

QTEST_MAIN(TestLoadStreaming)
#include "tst_loadstreaming.moc"
