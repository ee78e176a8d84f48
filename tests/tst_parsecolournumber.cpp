// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/ParseColourNumber.h"
#include "richtext/ColourValue.h"

#include <QTest>

#include <cmath>
#include <limits>

// Pins down, row by row, how ParseColourNumber reads a number out of free text and how
// colourFromNumber turns such a double into a 24-bit colour. Qt Test runs a _data function first
// and then its partner once for each row, which fetches the columns by name. The two halves meet
// in overflowIsNoColour, where an infinity from the parser has to come out of the conversion as
// black.
class TestParseColourNumber : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void overflowIsNoColour();
    void toColour_data();
    void toColour();
};

void TestParseColourNumber::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("255 is pure red") << "255" << 255.0;
    QTest::newRow("blanks inside dropped") << "1 2 3" << 123.0;
    QTest::newRow("tabs and line feeds dropped") << "\t1\n2\t3" << 123.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("exponent upper case, signed") << "25E-1" << 2.5;
    QTest::newRow("exponent without digits stops") << "7e" << 7.0;
    QTest::newRow("D is no exponent") << "1D3" << 1.0;
    QTest::newRow("letters give 0") << "red" << 0.0;
    QTest::newRow("empty gives 0") << "" << 0.0;
    QTest::newRow("trailing remark ignored") << "16711680 blue" << 16711680.0;
    // Blanks go before the digits are read, so the text counts as "123rdline": the 3 joins the 12,
    // and the r ends the number at 123.
    QTest::newRow("remark continuing the number") << "12 3rd line" << 123.0;
    QTest::newRow("negative") << "-5" << -5.0;
    QTest::newRow("plus sign") << "+42" << 42.0;
    QTest::newRow("fraction") << "2.75" << 2.75;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("comma is not a separator") << "1,5" << 1.0;
    QTest::newRow("hex 16-bit positive") << "&H7FFF" << 32767.0;
    // Without a trailing &, a value that fits 16 bits is read as signed 16-bit: 65535 - 65536 =
    // -1. The trailing & two rows down keeps it at 65535.
    QTest::newRow("hex FFFF is -1") << "&HFFFF" << -1.0;
    QTest::newRow("hex 8000 negative") << "&H8000" << -32768.0;
    QTest::newRow("hex FFFF& is 65535") << "&HFFFF&" << 65535.0;
    QTest::newRow("hex 10000 positive") << "&H10000" << 65536.0;
    QTest::newRow("hex lower case") << "&hff" << 255.0;
    QTest::newRow("hex 32-bit negative") << "&HFFFFFFFF" << -1.0;
    QTest::newRow("hex 32-bit top bit") << "&H80000000" << -2147483648.0;
    QTest::newRow("hex with blanks") << "& H F F" << 255.0;
    // The & has to end the number here: with the blank dropped, the b of "blue" would otherwise
    // count as one more hex digit.
    QTest::newRow("hex remark after digits") << "&HFF0000& blue" << 16711680.0;
    QTest::newRow("hex leading zeros beyond eight digits") << "&H000000000FF" << 255.0;
    QTest::newRow("hex beyond 32 bits overflows to 0") << "&H100000000" << 0.0;
    QTest::newRow("hex without digits") << "&H" << 0.0;
    QTest::newRow("hex stops at non-digit") << "&H1G" << 1.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("octal 16-bit negative") << "&o177777" << -1.0;
    QTest::newRow("octal with trailing &") << "&O177777&" << 65535.0;
    QTest::newRow("octal stops at 8") << "&O78" << 7.0;
    QTest::newRow("ampersand then other") << "&X12" << 0.0;
    QTest::newRow("lone ampersand") << "&" << 0.0;
}

void TestParseColourNumber::parse()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(ParseColourNumber(text), expected);
}

void TestParseColourNumber::overflowIsNoColour()
{
    // Too large a decimal gives an infinity, not 0 as too large a hex number does; too small a one
    // gives 0.
    QCOMPARE(ParseColourNumber("1e400"), std::numeric_limits<double>::infinity());
    QCOMPARE(ParseColourNumber("-1e400"), -std::numeric_limits<double>::infinity());
    QCOMPARE(ParseColourNumber("1e-400"), 0.0);
    QCOMPARE(ParseColourNumber("1e99999999999999999999999"), std::numeric_limits<double>::infinity());
    QCOMPARE(ParseColourNumber(QString(400, QLatin1Char('9'))), std::numeric_limits<double>::infinity());
    QCOMPARE(colourFromNumber(ParseColourNumber("1e400")), ColourValue(0));
}

void TestParseColourNumber::toColour_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<uint>("colour");
    QTest::newRow("red") << 255.0 << 0x0000ffu;
    // Ties go to the even neighbour: 254.5 and 253.5 both give 254, where rounding halves up would
    // make the first 255.
    QTest::newRow("tie rounds to even down") << 254.5 << 254u;
    QTest::newRow("tie rounds to even up") << 253.5 << 254u;
    QTest::newRow("rounds to nearest") << 10.6 << 11u;
    // As a 32-bit integer -1 is 0xffffffff; dropping the top byte leaves white.
    QTest::newRow("negative keeps low 24 bits") << -1.0 << 0xffffffu;
    QTest::newRow("top byte dropped") << double(0x7f123456) << 0x123456u;
    QTest::newRow("largest 32-bit") << 2147483647.0 << 0xffffffu;
    // The signed 32-bit range is checked before the low 24 bits are taken, so one past either end
    // gives 0, as do NaN and infinity.
    QTest::newRow("beyond 32-bit is black") << 2147483648.0 << 0u;
    QTest::newRow("below 32-bit is black") << -2147483649.0 << 0u;
    QTest::newRow("nan is black") << std::nan("") << 0u;
    QTest::newRow("infinity is black") << std::numeric_limits<double>::infinity() << 0u;
}

void TestParseColourNumber::toColour()
{
    QFETCH(double, number);
    QFETCH(uint, colour);
    QCOMPARE(colourFromNumber(number), ColourValue(colour));
}

// Nothing here needs an event loop or a window, so no application object is created.
QTEST_APPLESS_MAIN(TestParseColourNumber)
#include "tst_parsecolournumber.moc"
