// SPDX-License-Identifier: GPL-3.0-or-later
// Byte classes and counts over UTF-8, the one place the editor learns what a byte starts.
#include "text/Utf8.h"

#include <QTest>

#include <algorithm>

// Checks the classification of single bytes first and then the counts over whole strings, which
// have to agree with Qt's own conversions. The last pair puts one high byte at each position of
// buffers of several lengths, to catch a scan that skips a byte.
class TestUtf8 : public QObject
{
    Q_OBJECT

private slots:
    void byteClasses_data();
    void byteClasses();
    void counts_data();
    void counts();
    void asciiScanFindsAHighByteAnywhere_data();
    void asciiScanFindsAHighByteAnywhere();
};

void TestUtf8::byteClasses_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("continuation");
    QTest::addColumn<int>("units");
    QTest::newRow("NUL") << 0x00 << false << 1;
    QTest::newRow("last ASCII") << 0x7F << false << 1;
    QTest::newRow("first continuation") << 0x80 << true << 0;
    QTest::newRow("last continuation") << 0xBF << true << 0;
    QTest::newRow("two-byte lead") << 0xC3 << false << 1;
    QTest::newRow("three-byte lead") << 0xE2 << false << 1;
    // A lead byte carries the UTF-16 units of its whole character and continuations carry 0, so
    // adding up the bytes gives the length; four-byte characters take a surrogate pair, hence 2.
    QTest::newRow("four-byte lead") << 0xF0 << false << 2;
    QTest::newRow("byte never in UTF-8") << 0xFF << false << 2;
}

void TestUtf8::byteClasses()
{
    QFETCH(int, byte);
    QFETCH(bool, continuation);
    QFETCH(int, units);
    QCOMPARE(isUtf8Continuation(static_cast<unsigned char>(byte)), continuation);
    // Where plain char is signed, 0x80 arrives as -128; both overloads still have to agree.
    QCOMPARE(isUtf8Continuation(static_cast<char>(byte)), continuation);
    QCOMPARE(int(utf16UnitsOf(static_cast<unsigned char>(byte))), units);
}

void TestUtf8::counts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ASCII longer than a word") << QStringLiteral("abcdefghijklmnopq");
    QTest::newRow("two-byte letters") << QStringLiteral("caf\u00e9 \u00fc");
    QTest::newRow("three-byte signs") << QStringLiteral("\u20ac1 \u201cx\u201d");
    QTest::newRow("beyond 16 bits") << QStringLiteral("a\U0001F600b\U00010348");
    QTest::newRow("mixed across words") << QStringLiteral("abcdefg\u00e9hijklmn\u20acop\U0001F600");
}

void TestUtf8::counts()
{
    QFETCH(QString, text);
    const QByteArray bytes = text.toUtf8();
    // Qt supplies the expected values: "a\U0001F600b\U00010348" has 4 code points but 6 UTF-16
    // units.
    QCOMPARE(utf8CharacterCount(bytes.constData(), size_t(bytes.size())),
             size_t(text.toUcs4().size()));
    QCOMPARE(utf16Length(bytes.constData(), size_t(bytes.size())), size_t(text.size()));
    // all_of is true for no characters, so empty text has to count as ASCII.
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    QCOMPARE(isAscii(bytes.constData(), size_t(bytes.size())), ascii);
}

void TestUtf8::asciiScanFindsAHighByteAnywhere_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("high"); // where the byte beyond ASCII is, -1 for none
    // The lengths lie around multiples of eight, so whole words and leftover bytes are both tried.
    for (int length : {0, 1, 7, 8, 9, 16, 17}) {
        QTest::addRow("%d bytes, all ASCII", length) << length << -1;
        for (int at = 0; at < length; ++at)
            QTest::addRow("%d bytes, 0x80 at %d", length, at) << length << at;
    }
}

void TestUtf8::asciiScanFindsAHighByteAnywhere()
{
    QFETCH(int, length);
    QFETCH(int, high);
    // Only one byte differs, and 0x80 is the lowest value beyond ASCII.
    QByteArray bytes(length, 'a');
    if (high >= 0)
        bytes[high] = '\x80';
    QCOMPARE(isAscii(bytes.constData(), size_t(bytes.size())), high < 0);
}

// No widgets here, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestUtf8)
#include "tst_utf8.moc"
