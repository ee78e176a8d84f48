// SPDX-License-Identifier: GPL-3.0-or-later
// Character counts answered from the line index must equal Scintilla's own walk, which is
// what the editor falls back to once the index is released.
#include "editor/RichTextBox.h"

#include <QTest>

// Counts characters over the same byte ranges twice, first with the line index in place and then
// after releasing it, and requires equal results. Each data row supplies a text, and one row also
// edits it first, so that an index updated by edits is compared too.
class TestCharacterCount : public QObject
{
    Q_OBJECT

private slots:
    void everyRangeCountsLikeAWalk_data();
    void everyRangeCountsLikeAWalk();
};

namespace {

using Counts = QList<long>;

Counts allCounts(RichTextBox &editor, long length)
{
    Counts counts;
    // Bounds run from -1 to length + 1, so out-of-range, reversed and mid-character ranges are
    // compared too. The calls grow with the square of length, so texts stay short.
    for (long from = -1; from <= length + 1; ++from)
        for (long to = -1; to <= length + 1; ++to)
            counts << editor.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS,
                                           static_cast<unsigned long>(from), to);
    return counts;
}

} // namespace

void TestCharacterCount::everyRangeCountsLikeAWalk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("edited");
    QTest::newRow("ascii lines") << "ab\r\ncd;\r\n\r\nx" << false;
    QTest::newRow("multi-byte characters") << "caf\u00e9\r\n\u6f22\U0001F600x\r\n\u20ac\r\nend" << false;
    QTest::newRow("one line") << "\u00e9\u00e9\u00e9" << false;
    QTest::newRow("after edits") << "one\r\ntwo\r\nthree" << true;
}

void TestCharacterCount::everyRangeCountsLikeAWalk()
{
    QFETCH(QString, text);
    QFETCH(bool, edited);
    RichTextBox editor;
    editor.setPlainContent(text);
    if (edited) {
        // 5 is the start of "two"; the insertion adds a line, then "on" goes from the first.
        editor.setSelStart(5);
        editor.setSelText("\u00e9\r\n\u6f22");
        editor.setSelStart(0);
        editor.setSelLength(2);
        editor.setSelText("");
    }
    const long length = editor.rawBytes().size();
    // Without an index here, both passes would walk and agree trivially.
    QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX) != 0);
    const Counts indexed = allCounts(editor, length);
    editor.SendScintilla(QsciScintillaBase::SCI_RELEASELINECHARACTERINDEX,
                         QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX), 0L);
    QCOMPARE(indexed, allCounts(editor, length));
    // Row from = 0, column to = length: for 6 bytes, 9 + 7 = 16.
    const qsizetype wholeText = (0 + 1) * (length + 3) + (length + 1);
    QCOMPARE(indexed[wholeText], long(editor.Text().toUcs4().size()));
}

QTEST_MAIN(TestCharacterCount)
#include "tst_charactercount.moc"
