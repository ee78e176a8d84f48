// SPDX-License-Identifier: GPL-3.0-or-later
// Every line break, CR LF, lone CR or lone LF, becomes CR LF, the same for characters and
// for bytes fed a piece at a time.
#include "text/LineBreaks.h"

#include <QTest>

class TestLineBreaks : public QObject
{
    Q_OBJECT

private slots:
    void everyBreakBecomesCrLf_data();
    void everyBreakBecomesCrLf();
};

void TestLineBreaks::everyBreakBecomesCrLf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "abc" << "abc";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("crlf stays") << "a\r\nb" << "a\r\nb";
    QTest::newRow("lone cr") << "a\rb" << "a\r\nb";
    QTest::newRow("lone lf") << "a\nb" << "a\r\nb";
    QTest::newRow("lf cr is two breaks") << "a\n\rb" << "a\r\n\r\nb";
    QTest::newRow("runs of each") << "\r\r\n\n\r\r" << "\r\n\r\n\r\n\r\n\r\n";
    QTest::newRow("at the ends") << "\nx\r" << "\r\nx\r\n";
    QTest::newRow("beyond ASCII around") << "é\rü\n€" << "é\r\nü\r\n€";
}

void TestLineBreaks::everyBreakBecomesCrLf()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(toCrLf(text), expected);
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(QString::fromUtf8(toCrLf(bytes)), expected);
    // A byte at a time: a CR at the end of one piece waits for the next.
    CrLfNormaliser pieces;
    QByteArray out;
    for (const char c : bytes)
        pieces.feed(&c, 1, out);
    pieces.finish(out);
    QCOMPARE(QString::fromUtf8(out), expected);
}

QTEST_GUILESS_MAIN(TestLineBreaks)
#include "tst_linebreaks.moc"
