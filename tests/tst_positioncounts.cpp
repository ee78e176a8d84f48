// SPDX-License-Identifier: GPL-3.0-or-later
// Character positions against Scintilla's byte positions: the UTF-16 counts the editor makes
// itself, over ASCII runs, every UTF-8 length and surrogate pairs.
#include "EditorTestFiles.h"
#include "editor/RichTextBox.h"
#include "text/Utf8.h"

#include <QTest>

namespace {

// Every position of text, each character selected alone, and a position past the end. A
// line break is one piece: a position between its CR and LF moves after it, and selecting
// the CR takes the LF with it.
void checkPositions(RichTextBox &editor, const QString &text)
{
    QCOMPARE(editor.textLength(), int(text.size()));
    QCOMPARE(editor.Text(), text);
    for (int i = 0; i <= int(text.size()); ++i) {
        if (i > 0 && text.at(i - 1).isHighSurrogate())
            continue;
        editor.setSelStart(i);
        if (i > 0 && text.mid(i - 1, 2) == QLatin1String("\r\n")) {
            QCOMPARE(editor.SelStart(), i + 1);
            continue;
        }
        QCOMPARE(editor.SelStart(), i);
        if (i < text.size()) {
            const int length = text.at(i).isHighSurrogate() || text.mid(i, 2) == QLatin1String("\r\n") ? 2 : 1;
            editor.setSelLength(text.at(i).isHighSurrogate() ? 2 : 1);
            QCOMPARE(editor.SelText(), text.mid(i, length));
        }
    }
    editor.setSelStart(int(text.size()) + 3); // past the end: the end
    QCOMPARE(editor.SelStart(), int(text.size()));
}

} // namespace

class TestPositionCounts : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void editorPositions_data() { counts_data(); }
    void editorPositions();
    void windows1252Positions();
    void typingAfterLoadTakesTheLookBefore();
};

void TestPositionCounts::counts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii longer than a word") << QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QTest::newRow("two-byte after eight ascii") << QStringLiteral("abcdefgh\u00e9ijklmnop\u00fc");
    QTest::newRow("three-byte") << QStringLiteral("x\u20ac\u20acyyyyyyyyyy\u4e2d");
    QTest::newRow("surrogate pairs") << QStringLiteral("a\U0001F600bcdefghij\U0001F601\U0001F602k");
    QTest::newRow("line breaks") << QStringLiteral("gr\u00f6\u00dfe\r\nzweite Zeile\r\n\U0001F600\r\n");
}

void TestPositionCounts::counts()
{
    QFETCH(QString, text);
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(qsizetype(utf16Length(bytes.constData(), size_t(bytes.size()))), text.size());
    for (qsizetype units = 0; units <= text.size(); ++units) {
        if (units > 0 && text.at(units - 1).isHighSurrogate())
            continue; // inside a pair: no boundary to name
        const size_t expected = size_t(text.left(units).toUtf8().size());
        QCOMPARE(utf8OffsetOfUtf16(bytes.constData(), size_t(bytes.size()), size_t(units)), expected);
    }
    QCOMPARE(utf8OffsetOfUtf16(bytes.constData(), size_t(bytes.size()), size_t(text.size()) + 5),
             size_t(bytes.size()));
}

void TestPositionCounts::editorPositions()
{
    QFETCH(QString, text);
    RichTextBox editor;
    editor.setPlainContent(text);
    checkPositions(editor, text);
}

void TestPositionCounts::windows1252Positions()
{
    // Held as UTF-8, a Windows-1252 file's characters take one to three bytes each.
    RichTextBox editor;
    QVERIFY(testfiles::loadBytes(editor, "abcdefgh\xe9\x80\r\n\x9d\x93x\x94\xff"));
    QVERIFY(testfiles::isWindows1252(editor));
    checkPositions(editor, QStringLiteral("abcdefgh\u00e9\u20ac\r\n\u009d\u201cx\u201d\u00ff"));
}

void TestPositionCounts::typingAfterLoadTakesTheLookBefore()
{
    // Loading turns the editor's insertion notices off for a while; they must be back on.
    RichTextBox editor;
    QVERIFY(testfiles::loadBytes(editor, "ab\xc3\xa9"));
    editor.setSelStart(0);
    editor.setSelLength(3);
    editor.setSelColor(0x0000ff);
    editor.setSelStart(3);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QCOMPARE(editor.Text(), QStringLiteral("ab\u00e9x"));
    QCOMPARE(editor.colourAt(3), ColourValue(0x0000ff));
}

QTEST_MAIN(TestPositionCounts)
#include "tst_positioncounts.moc"
