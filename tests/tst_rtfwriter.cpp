// SPDX-License-Identifier: GPL-3.0-or-later
// The markup the writer makes: a complete document other programs can open, every
// character escaped so that it reads back the same.
#include "Looks.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QTest>

namespace {

using looks::look;

// Braces outside escapes must balance, and never close more than was opened.
bool balanced(const QByteArray &rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\')
            ++i;
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

// Each test writes styled text to RTF and looks for an exact piece of markup. All but document()
// also read the result back, so a change to the writer has to keep both the bytes and the round
// trip.
class TestRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void document();
    void emptyDocument();
    void characters_data();
    void characters();
    void looks();
    void manyColours_data();
    void manyColours();
};

void TestRtfWriter::document()
{
    // The lowest byte of a colour value is red: 0x0000ff is expected below as
    // \red255\green0\blue0.
    CharFormat arial = look(0x0000ff);
    arial.font = QStringLiteral("Arial");
    const FormatRuns runs{{QStringLiteral("ab"), look(0x0000ff)},
                          {QStringLiteral("cd"), look(0x00ff00)},
                          {QStringLiteral("ef"), arial},
                          {QStringLiteral("gh"), look(0x0000ff)}};
    const QByteArray rtf = RtfWriter::write(runs);
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"), rtf.constData());
    QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}{\\f1\\fnil\\fcharset0 Arial;}}"));
    // Entry 0 stays empty: it means a reader's default colour.
    QVERIFY(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}"));
    // Only what differs from the run before is written. From "ab" to "cd" the colour changes, from
    // "cd" to "ef" both font and colour, and from "ef" to "gh" the font alone. \b appears once,
    // because all four runs are bold.
    QVERIFY(rtf.contains("\\f0\\fs24\\cf1\\b ab\\cf2 cd\\f1\\cf1 ef\\f0 gh}"));
    QVERIFY(balanced(rtf));
    // The cast matters where char is signed: there a byte such as 0xe9 is negative and would pass
    // the test.
    for (const char c : rtf)
        QVERIFY(uchar(c) < 0x80);
}

void TestRtfWriter::emptyDocument()
{
    CharFormat f;
    f.font = QStringLiteral("Liberation Mono");
    // With no text there are no formats to collect, so the font table can take its one entry only
    // from the second argument.
    const QByteArray rtf = RtfWriter::write(StyledText(), f);
    QVERIFY(RtfReader::isRtf(QByteArrayView(rtf)));
    QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Liberation Mono;}}"));
    QVERIFY(rtf.contains("{\\colortbl;}"));
    QVERIFY(balanced(rtf));
    QVERIFY(RtfReader::read(QByteArrayView(rtf), f).text.isEmpty());
}

void TestRtfWriter::characters_data()
{
    // The markup is a fragment to be found somewhere in the document, not the whole output.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("markup");

    QTest::newRow("line break") << "a\r\nb" << QByteArray("a\\par\r\nb");
    QTest::newRow("tab") << "a\tb" << QByteArray("a\\tab b");
    QTest::newRow("braces and backslash") << "{a}\\b" << QByteArray("\\{a\\}\\\\b");
    // Without the blank this would be \b12, which a reader takes as the control word \b with the
    // parameter 12.
    QTest::newRow("digits after a control word") << "12" << QByteArray("\\b 12");
    // The first blank ends the control word and is swallowed by the reader; the second is the
    // text's own.
    QTest::newRow("blank after a control word") << " x" << QByteArray("\\b  x");
    QTest::newRow("Latin-1 with its 1252 byte") << QString::fromUtf8("é") << QByteArray("\\u233\\'e9");
    QTest::newRow("euro with its 1252 byte") << QString::fromUtf8("€") << QByteArray("\\u8364\\'80");
    QTest::newRow("no 1252 byte falls back to ?") << QString::fromUtf8("漢") << QByteArray("\\u28450?");
    QTest::newRow("above 32767 is negative") << QString(QChar(0xffe9)) << QByteArray("\\u-23?");
    // The surrogates 0xd83d and 0xde00 are 55357 and 56832; less 65536 each, they give -10179 and
    // -8704.
    QTest::newRow("emoji as two code units") << QString::fromUtf8("😀") << QByteArray("\\u-10179?\\u-8704?");
    QTest::newRow("control characters by code") << QString::fromLatin1("\x01\x7f") << QByteArray("\\u1?\\'7f");
    QTest::newRow("lone CR kept apart from a break") << "a\rb\nc" << QByteArray("a\\u13?b\\u10?c");
}

void TestRtfWriter::characters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, markup);
    // look() is bold unless told otherwise, which is where the \b in front of some expected
    // fragments comes from.
    const FormatRuns runs{{text, look(0)}};
    const QByteArray rtf = RtfWriter::write(runs);
    QVERIFY2(rtf.contains(markup), rtf.constData());
    QCOMPARE(RtfReader::read(QByteArrayView(rtf), CharFormat()).text, text);
}

void TestRtfWriter::looks()
{
    const FormatRuns runs{{QStringLiteral("a"), look(1, false)},
                          {QStringLiteral("b"), look(1, true, true)},
                          {QStringLiteral("c"), look(1, false, false, true, 10)},
                          {QStringLiteral("d"), look(1, false)}};
    const QByteArray rtf = RtfWriter::write(runs);
    // \fs counts half-points, so size 10 is \fs20 and the usual 12 is \fs24. Going from "b" to "c"
    // has to switch bold and italic off as well as underline on.
    QVERIFY2(rtf.contains("\\cf1 a\\b\\i b\\fs20\\b0\\i0\\ul c\\fs24\\ulnone d"), rtf.constData());
    const FormatRuns back = RtfReader::read(QByteArrayView(rtf), CharFormat()).toRuns();
    QCOMPARE(back.size(), runs.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QCOMPARE(back[i].text, runs[i].text);
        QVERIFY(back[i].format == runs[i].format);
    }
}

void TestRtfWriter::manyColours_data()
{
    QTest::addColumn<int>("colours");
    // Entry 0 is the empty default, so 65,535 colours use the indexes 1 to 65535. One colour more
    // needs index 65536, which 16 bits cannot hold.
    QTest::newRow("65,535: the last entry of a 16-bit table") << 65535;
    QTest::newRow("65,536") << 65536;
    QTest::newRow("70,000") << 70000;
}

void TestRtfWriter::manyColours()
{
    // One letter in each colour: every colour gets a table entry, and reads back as itself.
    QFETCH(int, colours);
    StyledText many;
    for (int i = 0; i < colours; ++i) {
        // The largest product, 69999 * 239 = 16729761, is still below 0xffffff, so the mask never
        // folds two letters onto one colour.
        many.formats.append(look(ColourValue(i * 239) & 0xffffff));
        many.spans.push_back(StyledSpan{i, i});
        many.text += QChar(u'a' + i % 26);
    }
    const QByteArray rtf = RtfWriter::write(many);
    CharFormat other;
    other.colour = 0xfedcba; // no colour here: one that fell back would show
    const StyledText back = RtfReader::read(QByteArrayView(rtf), other);
    QCOMPARE(back.text, many.text);
    // Letters are visited in rising order, so the span index only moves forward and the check
    // stays one pass over the text.
    size_t span = 0;
    for (int i = 0; i < colours; ++i) {
        while (back.spanEnd(span) <= i)
            ++span;
        const ColourValue got = back.formats[back.spans[span].format].colour;
        if (got != many.formats[i].colour)
            QFAIL(qPrintable(QStringLiteral("letter %1: colour %2, expected %3")
                                 .arg(i)
                                 .arg(got, 6, 16, QLatin1Char('0'))
                                 .arg(many.formats[i].colour, 6, 16, QLatin1Char('0'))));
    }
}

QTEST_GUILESS_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
