// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's rich text: SelRTF out of one editor and into another keeps every character
// and its look; markup and plain text are told apart; LoadFile reads RTF files.
#include "EditorProbe.h"
#include "EditorTestFiles.h"
#include "editor/RichTextBox.h"
#include "richtext/RtfReader.h"

#include <QFile>
#include <QTest>

#include <array>

namespace {

// A colour for each punctuation class and one for everything else, as a coloured script has.
std::array<ColourValue, 256> classColours()
{
    // The array starts with indeterminate values, so the fill must come before the loop. The
    // fifteen classes then overwrite their own slots: ';' is i = 1 and gets (17, 242, 10), '!' is
    // i = 14 and gets (238, 73, 101). Red differs for every class, so no two share a colour; a
    // longer list must still keep each component within 0 to 255.
    std::array<ColourValue, 256> colours;
    colours.fill(0x404040);
    const QByteArray classes = "/;():{}[]=+-%$!";
    for (qsizetype i = 0; i < classes.size(); ++i)
        colours[uchar(classes[i])] = rgbColour(int(17 * i), 255 - int(13 * i), int(7 * i) + 3);
    return colours;
}

void colourAll(RichTextBox &box, const QString &text)
{
    // The colours apply to characters already in the box, so the content goes in first.
    box.setPlainContent(text);
    box.recolourByByte(classColours());
}

QString describe(const CharFormat &f)
{
    // The colour prints as six hex digits in the order blue, green, red, so pure red shows as
    // 0000ff. Faces that are off add nothing.
    return QStringLiteral("%1 %2 %3pt %4%5%6")
        .arg(f.colour, 6, 16, QLatin1Char('0'))
        .arg(f.font)
        .arg(f.pointSize)
        .arg(f.bold ? "b" : "")
        .arg(f.italic ? "i" : "")
        .arg(f.underline ? "u" : "");
}

QString fixturePath(const QString &name)
{
    // With the variable unset the path begins at /rtf/, and the failure shows up only when the
    // file is opened.
    return qEnvironmentVariable("TINTPAD_FIXTURES") + QStringLiteral("/rtf/") + name;
}

} // namespace

// Qt Test calls a slot ending in _data first, then runs its partner once for each row. Every test
// makes its own boxes, so no test depends on what another left behind.
class TestRtfEditor : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void partOfALine();
    void emptySelection();
    void plainTextInCurrentColour();
    void markupWithoutColours();
    void loadFile_data();
    void loadFile();
    void coloursPastSixteenBits();
};

void TestRtfEditor::roundTrip_data()
{
    QTest::addColumn<QString>("text");

    // A letter stands between any two signs, so the colour changes at every character.
    QTest::newRow("every colour class") << "a/b;c(d)e:f{g}h[i]j=k+l-m%n$o!p";
    QTest::newRow("script lines") << "if (x == 1) {\r\n\ty = $a + 2; // note\r\n}\r\n";
    // The text ends in what looks like a document of its own. Unless braces and backslashes are
    // escaped on the way out, they come back as groups and control words.
    QTest::newRow("braces and backslashes") << "{\\}\\\\{{}}\\par \\b {\\rtf1 x}";
    QTest::newRow("tabs and blank lines") << "\t\t\r\n\r\n \t \r\n";
    QTest::newRow("non-ASCII") << QString::fromUtf8("café = €5; 漢字 (😀) ü\u00a0ß");
    // A digit straight after the word for a break or a tab would be read as that word's number,
    // unless something separates the two.
    QTest::newRow("digits after breaks") << "1\r\n2\t3{4}5";
}

void TestRtfEditor::roundTrip()
{
    QFETCH(QString, text);
    RichTextBox source;
    colourAll(source, text);
    // Some faces and sizes too, so the whole look travels.
    CharFormat odd;
    odd.italic = true;
    odd.underline = true;
    odd.bold = false;
    odd.pointSize = 9;
    odd.font = QStringLiteral("Liberation Sans");
    odd.colour = 0x00ccff;
    // Position 1 must exist and must not fall between a CR and its LF; every row above satisfies
    // both.
    source.setSelStart(1);
    source.insertRuns({{QStringLiteral("<x>"), odd}});
    // Read after the insertion, so the expected text contains the odd run too.
    const QString full = source.Text();

    source.setSelStart(0);
    source.setSelLength(source.textLength());
    const QString markup = source.SelRTF();
    // Text not recognised as markup is pasted literally, so this has to hold before the paste
    // below can show anything.
    QVERIFY(RtfReader::isRtf(QStringView(markup)));

    // Into the middle of another document.
    RichTextBox target;
    // The brackets on either side reveal a paste at the wrong place, and later a pasted look that
    // spills onto its neighbours.
    target.setPlainContent(QStringLiteral("[]"));
    target.setSelStart(1);
    target.setSelRTF(markup);
    QCOMPARE(target.Text(), QLatin1Char('[') + full + QLatin1Char(']'));
    // The caret ends just behind the pasted text: one for the bracket plus the length in UTF-16
    // units.
    QCOMPARE(target.SelStart(), 1 + int(full.size()));
    for (int pos = 0; pos < full.size(); ++pos) {
        // Everything sits one further along in the target because of the opening bracket. The loop
        // goes by UTF-16 unit, so a CR, an LF and each half of a surrogate pair are compared as
        // well.
        const CharFormat want = source.formatAt(pos), got = target.formatAt(pos + 1);
        QVERIFY2(want == got, qPrintable(QStringLiteral("position %1 (%2): %3, expected %4")
                                             .arg(pos)
                                             .arg(full.mid(pos, 1))
                                             .arg(describe(got), describe(want))));
    }
    QCOMPARE(target.formatAt(0), CharFormat());
    QCOMPARE(target.formatAt(int(full.size()) + 1), CharFormat());
}

void TestRtfEditor::partOfALine()
{
    RichTextBox box;
    colourAll(box, QStringLiteral("ab(cd);ef"));
    box.setSelStart(2);
    box.setSelLength(5); // "(cd);"
    const QString markup = box.SelRTF();
    // Read with a default base format, so the class colours below can come only from the markup.
    const FormatRuns runs = RtfReader::read(QStringView(markup), CharFormat()).toRuns();
    // The letters share one colour, so "cd" is a single run: "(", "cd", ")", ";". A failed
    // comparison leaves the test here, before the indexing below could run past the end.
    QCOMPARE(runs.size(), 4);
    QCOMPARE(runs[0].text, QStringLiteral("("));
    QCOMPARE(runs[1].text, QStringLiteral("cd"));
    QCOMPARE(runs[3].text, QStringLiteral(";"));
    QCOMPARE(runs[0].format.colour, classColours()['(']);
    QCOMPARE(runs[1].format.colour, classColours()['c']);
    QCOMPARE(runs[2].format.colour, classColours()[')']);
    QCOMPARE(runs[3].format.colour, classColours()[';']);
}

void TestRtfEditor::emptySelection()
{
    RichTextBox box;
    colourAll(box, QStringLiteral("abc"));
    box.setSelStart(1);
    const QString markup = box.SelRTF();
    // Even with nothing selected the result is a complete document, header and closing brace
    // included, so it can be pasted like any other.
    QVERIFY2(markup.startsWith(QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0")), qPrintable(markup));
    QVERIFY(markup.endsWith(QLatin1Char('}')));
    QVERIFY(RtfReader::read(QStringView(markup), CharFormat()).text.isEmpty());

    // Pasting it over a selection leaves nothing there.
    RichTextBox target;
    target.setPlainContent(QStringLiteral("xyz"));
    target.setSelStart(1);
    target.setSelLength(1);
    target.setSelRTF(markup);
    QCOMPARE(target.Text(), QStringLiteral("xz"));
}

void TestRtfEditor::plainTextInCurrentColour()
{
    RichTextBox box;
    colourAll(box, QStringLiteral("a;b"));
    box.setSelStart(2); // after the ";"
    // The control word is there but not at the start, so this is plain text and its braces and
    // backslash are kept.
    box.setSelRTF(QStringLiteral("{x}\\rtf1\r\ny"));
    QCOMPARE(box.Text(), QStringLiteral("a;{x}\\rtf1\r\nyb"));
    // Eleven characters went in at 2, the CR and LF counted separately, so they fill 2 to 12 and
    // the old "b" moves to 13. They take the colour of the ";" before them, not of the "b" after.
    for (int pos = 2; pos < 13; ++pos)
        QCOMPARE(box.colourAt(pos), classColours()[';']);

    // A colour chosen for the text typed next applies as well.
    box.setSelStart(0);
    box.setSelColor(0x0000ff);
    box.setSelRTF(QStringLiteral("red"));
    QCOMPARE(box.colourAt(0), ColourValue(0x0000ff));
    QCOMPARE(box.colourAt(2), ColourValue(0x0000ff));
    QCOMPARE(box.colourAt(3), classColours()['a']);
}

void TestRtfEditor::markupWithoutColours()
{
    // Markup from another program that names no colour takes the colour at the insertion
    // point, and keeps its own faces: without \b it is not bold.
    RichTextBox box;
    colourAll(box, QStringLiteral("a;b"));
    box.setSelStart(2);
    box.setSelRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\i it}{\\cf1 x}}"));
    QCOMPARE(box.Text(), QStringLiteral("a;plain itxb"));
    // "plain " fills 2 to 7, "it" 8 and 9, and the "x" is at 10.
    const CharFormat plain = box.formatAt(2), italic = box.formatAt(8), x = box.formatAt(10);
    QCOMPARE(plain.colour, classColours()[';']);
    QCOMPARE(plain.font, QStringLiteral("Arial"));
    QVERIFY(!plain.bold && !plain.italic);
    QVERIFY(italic.italic && !italic.bold);
    QCOMPARE(x.colour, classColours()[';']); // index past the (missing) colour table
}

void TestRtfEditor::loadFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("position");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<bool>("eightBit");

    QFile lo(fixturePath(QStringLiteral("libreoffice-script.rtf")));
    QVERIFY(lo.open(QIODevice::ReadOnly));
    QTest::newRow("LibreOffice document") << lo.readAll()
                                          << QString::fromUtf8("if(x) {\r\n\u00a0\u00a0y = 1;\r\n}\r\n") << 6
                                          << 0xc00000u << false;
    // The semicolon right after the table's name closes the empty entry 0, so \cf1 is blue, stored
    // as 0xff0000 because red is the low byte.
    QTest::newRow("our own markup") << QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}a\\cf1 b\\par c}")
                                    << "ab\r\nc" << 1 << 0xff0000u << false;
    // One letter short of the RTF signature, so the braces stay. The lone LF is expected back as
    // CR LF.
    QTest::newRow("plain text starting with a brace") << QByteArray("{\\rt x}\n") << "{\\rt x}\r\n" << 0 << 0u
                                                      << false;
    // A lone 0xE9 is not valid UTF-8, so the bytes are taken as Windows-1252.
    QTest::newRow("plain 8-bit text") << QByteArray("caf\xe9\r\n") << QString::fromLatin1("caf\xe9\r\n") << 0
                                      << 0u << true;
}

void TestRtfEditor::loadFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(int, position);
    QFETCH(uint, colour);
    QFETCH(bool, eightBit);
    RichTextBox box;
    // Old content lets the test see that loading replaces it, puts the caret at the start and
    // leaves no undo step back to it.
    box.setPlainContent(QStringLiteral("old"));
    QString error;
    QVERIFY2(testfiles::loadBytes(box, content, &error), qPrintable(error));
    QCOMPARE(box.Text(), expected);
    QCOMPARE(testfiles::isWindows1252(box), eightBit);
    QCOMPARE(box.colourAt(position), ColourValue(colour));
    QCOMPARE(box.SelStart(), 0);
    QVERIFY(!EditorProbe::view(box).isUndoAvailable());
}


namespace {

// Markup whose colour table has entries far past 65,536; the letters use a few of them.
QByteArray hugeColourTable(const QList<int> &used)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}{\\colortbl;";
    // Red is the low byte, so entry 65537 (0x010001) is red 1, green 0, blue 1, and its colour
    // equals its index. An index cut to 16 bits would turn it into entry 1 and be noticed.
    for (int i = 1; i <= 70000; ++i)
        rtf += "\\red" + QByteArray::number(i & 0xff) + "\\green" +
               QByteArray::number((i >> 8) & 0xff) + "\\blue" +
               QByteArray::number((i >> 16) & 0xff) + ';';
    rtf += "}\\f0\\fs24\\b";
    // The space only ends the control word, so each entry adds exactly one "x".
    for (const int entry : used)
        rtf += "\\cf" + QByteArray::number(entry) + " x";
    return rtf + '}';
}

} // namespace

void TestRtfEditor::coloursPastSixteenBits()
{
    // Entry i of the table is colour i; pasted, then copied and pasted again.
    const QList<int> used{1, 65535, 65536, 65537, 70000};
    RichTextBox source;
    source.setPlainContent(QStringLiteral("[]"));
    source.setSelStart(1);
    source.setSelRTF(QString::fromLatin1(hugeColourTable(used)));
    QCOMPARE(source.Text(), QStringLiteral("[xxxxx]"));
    for (qsizetype k = 0; k < used.size(); ++k)
        QCOMPARE(source.colourAt(int(k) + 1), ColourValue(used[k]));

    source.setSelStart(1);
    source.setSelLength(int(used.size()));
    const QString markup = source.SelRTF();
    RichTextBox target;
    // The target is empty and has no bracket, so here character k carries entry k without the
    // offset used above.
    target.setSelRTF(markup);
    QCOMPARE(target.Text(), QStringLiteral("xxxxx"));
    for (qsizetype k = 0; k < used.size(); ++k)
        QCOMPARE(target.colourAt(int(k)), ColourValue(used[k]));
}

// The box is a widget and needs the full application object. The moc output is included because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRtfEditor)
#include "tst_rtfeditor.moc"
