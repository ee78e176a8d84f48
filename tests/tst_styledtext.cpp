// SPDX-License-Identifier: GPL-3.0-or-later
// Styled text held flat: text, looks and spans that must stay on their characters.
#include "richtext/StyledText.h"

#include <QTest>

// Checks that turning lone line breaks into CR LF moves the span starts with the text. Each data
// row gives a text and its span starts; the test builds the styled text from them, converts it and
// spells out the resulting spans as one digit per UTF-16 unit.
class TestStyledText : public QObject
{
    Q_OBJECT

private slots:
    void crLfKeepsTheLooksOnTheirCharacters_data();
    void crLfKeepsTheLooksOnTheirCharacters();
};

void TestStyledText::crLfKeepsTheLooksOnTheirCharacters_data()
{
    // Span i has look i; the expected text shows each look's number over its characters.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("starts");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("looks");
    using Starts = QList<qsizetype>;
    QTest::newRow("no lone break: as it was") << "a\r\nb" << Starts{0, 3} << "a\r\nb"
                                              << "0001";
    QTest::newRow("lone LF grows before a span") << "a\nb" << Starts{0, 2} << "a\r\nb"
                                                 << "0001";
    // The LF added after the CR takes the CR's look, so starts 0, 1, 2 must come out as 0, 1, 3.
    QTest::newRow("span on a lone CR") << "a\rb" << Starts{0, 1, 2} << "a\r\nb"
                                       << "0112";
    // Span 1 covers just the LF at 2, which goes with its CR in look 0, so no 1 is shown.
    QTest::newRow("span on the LF of a pair") << "a\r\nb\n"
                                              << Starts{0, 2, 3} << "a\r\nb\r\n"
                                              << "000222";
    QTest::newRow("several breaks before") << "\n\r\nx\ry" << Starts{0, 3, 5} << "\r\n\r\nx\r\ny"
                                           << "0000111"
                                              "2";
    // Start 2 equals the old length; left unmoved, it would claim the new LF and show 001.
    QTest::newRow("span past the end dropped") << "x\n"
                                               << Starts{0, 2} << "x\r\n"
                                               << "000";
    // Starts count UTF-16 units: the emoji takes two, so z moves from 3 to 4.
    QTest::newRow("beyond 16 bits") << QStringLiteral("\U0001F600\nz") << Starts{0, 3}
                                    << QStringLiteral("\U0001F600\r\nz") << "00001";
}

void TestStyledText::crLfKeepsTheLooksOnTheirCharacters()
{
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, starts);
    QFETCH(QString, expected);
    QFETCH(QString, looks);
    StyledText styled;
    styled.text = text;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        CharFormat look;
        look.colour = ColourValue(i);
        styled.formats.append(look);
        styled.spans.push_back(StyledSpan{starts[i], int(i)});
    }
    const StyledText out = styled.withCrLf();
    QCOMPARE(out.text, expected);
    QString shown;
    // Repeats the look's digit over the span's length; a single digit is enough for looks 0 to 9.
    for (size_t i = 0; i < out.spans.size(); ++i)
        shown += QString(out.spanEnd(i) - out.spans[i].start, QChar(u'0' + out.spans[i].format));
    QCOMPARE(shown, looks);
}

QTEST_GUILESS_MAIN(TestStyledText)
#include "tst_styledtext.moc"
