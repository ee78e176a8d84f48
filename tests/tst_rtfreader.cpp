// SPDX-License-Identifier: GPL-3.0-or-later
// Reading rich-text markup: the text and looks of documents from our writer and from
// other programs, and bad input that must never hurt.
#include "RtfCases.h"
#include "richtext/RtfReader.h"

#include <QFile>
#include <QTest>

#include <random>

namespace {

// The shared cases use the same constant for text that names no colour. With it as the base
// colour, their expected values can be compared directly, without translating a default.
const ColourValue kBase = RtfCases::kDefault;

CharFormat baseFormat()
{
    // No markup here names "Base Mono", so seeing that font in a result proves the reader fell
    // back to the base format.
    CharFormat f;
    f.colour = kBase;
    f.font = QStringLiteral("Base Mono");
    return f;
}

QString textOf(const FormatRuns &runs)
{
    // Joins the runs again, so a text comparison does not depend on where the looks change.
    QString text;
    for (const FormatRun &run : runs)
        text += run.text;
    return text;
}

// The look of the character at position.
CharFormat formatAt(const FormatRuns &runs, qsizetype position)
{
    // Each run passed takes its length off position, leaving an offset into the next one: with
    // runs "ab" and "cd", position 3 becomes 1 and lands in "cd". A negative position would match
    // the first run, so callers must check for -1 themselves.
    for (const FormatRun &run : runs) {
        if (position < run.text.size())
            return run.format;
        position -= run.text.size();
    }
    // Ends the whole program, not just the row. QVERIFY cannot be used in a function that returns
    // a value, because it leaves with a bare return.
    qFatal("position past the text");
}

QByteArray fixture(const QString &name)
{
    // The environment variable has to point at the fixture directory; a file that cannot be opened
    // stops the run, so no test goes on with empty input.
    QFile file(qEnvironmentVariable("TINTPAD_FIXTURES") + QStringLiteral("/rtf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

} // namespace

// Most tests feed bytes to RtfReader::read, flatten the result with toRuns, and look at it through
// textOf and formatAt. The tables of rows come from the _data slots, which Qt Test calls before
// the slot of the same name.
class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void fromCharacters();
    void otherPrograms_data();
    void otherPrograms();
    void codePageFixtures_data();
    void codePageFixtures();
    void looks_data();
    void looks();
    void fontTable();
    void symbolFontLook_data();
    void symbolFontLook();
    void realPrograms_data();
    void realPrograms();
    void realProgramFaces();
    void badInput_data();
    void badInput();
    void randomBytes();
};

void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain words") << QByteArray("{\\rtf1 Hello world}") << "Hello world";
    // One space belongs to the control word as its delimiter; the second is text.
    QTest::newRow("space after a word is its end") << QByteArray("{\\rtf1\\b  two}") << " two";
    QTest::newRow("raw line ends ignored") << QByteArray("{\\rtf1 a\r\nb\nc\rd}") << "abcd";
    QTest::newRow("par, line, tab") << QByteArray("{\\rtf1 a\\par b\\line c\\tab d}") << "a\r\nb\r\nc\td";
    // In the C++ literal this is a backslash followed by a real line feed. Without the backslash
    // the line feed would be dropped, as in the row on raw line ends.
    QTest::newRow("backslash newline is a paragraph") << QByteArray("{\\rtf1 a\\\nb}") << "a\r\nb";
    QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 \\{x\\} \\\\}") << "{x} \\";
    // Of the three symbols only the optional hyphen vanishes; the others become U+00A0 and U+2011.
    QTest::newRow("nbsp, optional and non-breaking hyphen")
        << QByteArray("{\\rtf1 a\\~b\\-c\\_d}") << QString::fromUtf8("a\u00a0bc\u2011d");
    QTest::newRow("hex in code page 1252") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80\\'96\\'93}")
                                           << QString::fromUtf8("café €–“");
    QTest::newRow("1252 is the default") << QByteArray("{\\rtf1 \\'80}") << QString::fromUtf8("€");
    // The same kind of escapes as above, but byte E9 is now a Cyrillic letter: the header's code
    // page decides, not the byte.
    QTest::newRow("other code page") << QByteArray("{\\rtf1\\ansicpg1251 \\'e9\\'80}") << QString::fromUtf8("йЂ");
    QTest::newRow("raw 8-bit byte through the code page") << QByteArray("{\\rtf1 \x80}") << QString::fromUtf8("€");
    // Each character is two bytes, 82 A0, 82 A2 and 82 A4. The first has its lead byte escaped,
    // the second its trail byte, the third neither, so a lead byte must be held until the next
    // byte arrives in whichever form.
    QTest::newRow("double-byte split over escapes and raw bytes")
        << QByteArray("{\\rtf1\\ansicpg932 \\'82\xa0\x82\\'a2\x82\xa4}") << QString::fromUtf8("あいう");
    QTest::newRow("unicode skips one fallback") << QByteArray("{\\rtf1 \\u8364\\'80 \\u233?x}")
                                                << QString::fromUtf8("€ éx");
    QTest::newRow("uc0 skips nothing") << QByteArray("{\\rtf1\\uc0\\u8364 x}") << QString::fromUtf8("€x");
    QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2\\u28450\\'9d\\'bfx}") << QString::fromUtf8("漢x");
    QTest::newRow("uc is kept per group") << QByteArray("{\\rtf1{\\uc2\\u28450??}\\u233?x}")
                                          << QString::fromUtf8("漢éx");
    // Three fallbacks are announced but the group closes after one. The skipping must stop there,
    // or the "x" outside would be lost.
    QTest::newRow("fallback ends at a brace") << QByteArray("{\\rtf1\\uc3{\\u233?}x}") << QString::fromUtf8("éx");
    // The parameter is a signed 16-bit number: -10179 + 65536 is 0xD83D and -8704 + 65536 is
    // 0xDE00, the two halves of U+1F600.
    QTest::newRow("negative is above 32767, surrogate pair")
        << QByteArray("{\\rtf1\\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
    QTest::newRow("star destination skipped") << QByteArray("{\\rtf1 a{\\*\\generator Writer 1.0;}b}") << "ab";
    // The nested group closes before the destination does, so skipping has to follow the depth:
    // "z" is still inside, "b" is not.
    QTest::newRow("unknown star destination with groups")
        << QByteArray("{\\rtf1 a{\\*\\foo x{y}z}b}") << "ab";
    QTest::newRow("tables and metadata skipped")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
                      "{\\header H}{\\footer F}{\\footnote N}text}")
        << "text";
    QTest::newRow("picture with hex data skipped") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47}b}") << "ab";
    QTest::newRow("object skipped") << QByteArray("{\\rtf1 a{\\object{\\*\\objdata 0102}{\\result R}}b}") << "ab";
    // The six bytes after the delimiting space are a closing brace, an opening brace, a backslash,
    // a closing brace, a backslash and an "x". Parsed as markup they would upset the nesting;
    // counted off, they leave the next brace to close the picture.
    QTest::newRow("binary data skipped by count")
        << QByteArray("{\\rtf1 a{\\pict\\bin6 }{\\}\\x}b}") << "ab";
    QTest::newRow("binary data in text skipped") << QByteArray("{\\rtf1 a\\bin3 }}}b}") << "ab";
    QTest::newRow("unknown words ignored") << QByteArray("{\\rtf1\\fancy12\\zzz-3 a\\qux b}") << "ab";
    // The visible result is an ordinary group to be read, while the instruction is a starred
    // destination and goes.
    QTest::newRow("field result kept, instruction skipped")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}") << "link";
    QTest::newRow("hidden text dropped") << QByteArray("{\\rtf1 a\\v hidden\\v0 b}") << "ab";
    QTest::newRow("quotes and dashes by name")
        << QByteArray("{\\rtf1\\lquote\\rquote\\ldblquote\\rdblquote\\emdash\\endash\\bullet}")
        << QString::fromUtf8("‘’“”—–•");
    // A cell ends in a tab, but the last one before \row gives way to the line break, so no tab
    // stands before the CR LF.
    QTest::newRow("table cells and rows") << QByteArray("{\\rtf1 a\\cell b\\cell\\row c}") << "a\tb\r\nc";
    QTest::newRow("text after the document ignored") << QByteArray("{\\rtf1 a}b") << "a";
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << "";
}

void TestRtfReader::text()
{
    // The base format matters little here, since only the characters are compared.
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(textOf(RtfReader::read(QByteArrayView(rtf), baseFormat()).toRuns()), expected);
}

void TestRtfReader::fromCharacters()
{
    // Clipboard markup is characters already: one beyond ASCII stands for itself, while
    // escapes still go through the code page.
    const QString markup = QString::fromUtf8("{\\rtf1 漢é\\'80}");
    QCOMPARE(textOf(RtfReader::read(QStringView(markup), baseFormat()).toRuns()), QString::fromUtf8("漢é€"));
    QVERIFY(RtfReader::isRtf(QStringView(markup)));
    // The signature must be complete and must be the very first thing: four characters are too
    // few, and a leading space is enough to make it plain text.
    QVERIFY(!RtfReader::isRtf(QStringView(u"{\\rt")));
    QVERIFY(!RtfReader::isRtf(QByteArrayView(" {\\rtf1}")));
}

void TestRtfReader::otherPrograms_data()
{
    RtfCases::addColumns();
    RtfCases::addRows();
}

void TestRtfReader::otherPrograms()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QFETCH(int, position);
    QFETCH(uint, colour);
    // From a file, and as characters from the clipboard.
    const FormatRuns fromBytes = RtfReader::read(QByteArrayView(rtf), baseFormat()).toRuns();
    // Latin-1 maps each byte to the character with the same number, so this is the same markup in
    // character form, and both reads must agree.
    const QString markup = QString::fromLatin1(rtf);
    const FormatRuns fromText = RtfReader::read(QStringView(markup), baseFormat()).toRuns();
    QCOMPARE(textOf(fromBytes), expected);
    QCOMPARE(textOf(fromText), expected);
    // A position of -1 marks a row that checks the text alone.
    if (position >= 0) {
        QCOMPARE(formatAt(fromBytes, position).colour, ColourValue(colour));
        QCOMPARE(formatAt(fromText, position).colour, ColourValue(colour));
    }
}

void TestRtfReader::codePageFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QList<uint>>("colours");

    // Each line needs a different code page, so a reader that used one for the whole document
    // would garble at least some of them.
    const QString fourScripts = QString::fromUtf8("Привет, мир! Съешь же ещё этих булок.\r\n"
                                                  "Καλημέρα κόσμε, ΑΒΓ αβγ.\r\n"
                                                  "Zażółć gęślą jaźń. ZAŻÓŁĆ.\r\n"
                                                  "あいうえお、日本語のテキスト。カタカナ");
    // Cyrillic, Greek, Polish and Japanese in coloured spans, converted by LibreOffice Writer.
    QTest::newRow("LibreOffice, four scripts") << "libreoffice-four-scripts.rtf" << fourScripts + "\r\n"
                                               << QList<int>{0, 39, 65} << QList<uint>{0x0000c0, 0x008000, 0xc00000};
    // Every character a byte of its font's charset, as WordPad and Word 97 wrote them; the
    // last font is named in Shift-JIS.
    const QString legacy = fourScripts + QString::fromUtf8("表\r\n表示\r\n");
    // These count UTF-16 units, CR LF included. The Russian line has 37 characters, so Greek
    // starts at 39; Greek has 24, so Polish starts at 39 + 24 + 2 = 65. Position 94 is the second
    // Japanese character, which has no colour of its own.
    const QList<int> positions{0, 39, 65, 94};
    const QList<uint> colours{0x0000c0, 0x008000, 0xc00000, uint(kBase)};
    // The added 表 is 95 5C in Shift-JIS. Its second byte is the ASCII backslash, the byte most
    // easily mistaken for the start of a control word.
    QTest::newRow("charsets in a 1252 document") << "legacy-1252-charsets.rtf" << legacy << positions << colours;
    // The same with the second byte of a double-byte character written as itself where it
    // is ASCII (and as an escaped backslash, which LibreOffice reads as a backslash alone).
    QTest::newRow("charsets in a 932 document, trail bytes as text")
        << "legacy-932-literal-trails.rtf" << legacy << positions << colours;
    // The code page from the header, fonts without a charset, as WordPad writes Russian.
    QTest::newRow("WordPad, ansicpg1251") << "wordpad-ansicpg1251.rtf" << QString::fromUtf8("Привет, мир!\r\nЁлка\r\n")
                                          << QList<int>{0} << QList<uint>{uint(kBase)};
}

void TestRtfReader::codePageFixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(QList<int>, positions);
    QFETCH(QList<uint>, colours);
    const FormatRuns runs = RtfReader::read(QByteArrayView(fixture(file)), baseFormat()).toRuns();
    QCOMPARE(textOf(runs), expected);
    // The two lists run in parallel and must be equally long, since only the first one bounds the
    // loop.
    for (qsizetype k = 0; k < positions.size(); ++k)
        QCOMPARE(formatAt(runs, positions[k]).colour, ColourValue(colours[k]));
    // The legacy text ends in a CR LF, so the third unit from the end is the last Japanese
    // character. Its font name proves that names in the table are decoded by the font's own
    // charset.
    if (file.startsWith(u"legacy"))
        QCOMPARE(formatAt(runs, expected.size() - 3).font, QString::fromUtf8("ＭＳ 明朝"));
}

void TestRtfReader::looks_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("position");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("faces"); // b, i, u for bold, italic, underline

    // Four entries: 0 and 3 are empty, 1 is red, and 2 has components 0, 128 and 255, which become
    // 0xff8000 with blue on top.
    const QByteArray colours = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue255;;}";
    // Letters "a" to "h" sit at positions 0 to 7, one for each case below. "g" changes colour
    // inside a group, and "h" after it must be back at entry 2.
    const QByteArray doc = "{\\rtf1" + colours + "a\\cf1 b\\cf2 c\\cf0 d\\cf3 e\\cf9 f\\cf2{\\cf1 g}h}";
    QTest::newRow("no colour is the base colour") << doc << 0 << uint(kBase) << 12 << "";
    QTest::newRow("red is 0x0000FF") << doc << 1 << 0x0000ffu << 12 << "";
    QTest::newRow("components as 0x00BBGGRR") << doc << 2 << 0xff8000u << 12 << "";
    QTest::newRow("entry 0 is the base colour") << doc << 3 << uint(kBase) << 12 << "";
    // An entry with no components means automatic, not black, which the base colour makes visible.
    QTest::newRow("empty entry is the base colour") << doc << 4 << uint(kBase) << 12 << "";
    QTest::newRow("index past the table is the base colour") << doc << 5 << uint(kBase) << 12 << "";
    QTest::newRow("group sets colour") << doc << 6 << 0x0000ffu << 12 << "";
    QTest::newRow("group end restores colour") << doc << 7 << 0xff8000u << 12 << "";

    // Again one letter per position, "a" at 0 to "j" at 9. Faces add up until they are switched
    // off, so "d" has all three and "e" loses only bold.
    const QByteArray faces = "{\\rtf1 a\\b b\\i c\\ul d\\b0 e\\i0\\ulnone f\\ul0 g\\uldb h\\ulnone\\b1 i\\plain j}";
    QTest::newRow("nothing set is not bold") << faces << 0 << uint(kBase) << 12 << "";
    QTest::newRow("bold") << faces << 1 << uint(kBase) << 12 << "b";
    QTest::newRow("bold italic") << faces << 2 << uint(kBase) << 12 << "bi";
    QTest::newRow("bold italic underline") << faces << 3 << uint(kBase) << 12 << "biu";
    QTest::newRow("b0 ends bold") << faces << 4 << uint(kBase) << 12 << "iu";
    QTest::newRow("i0 and ulnone") << faces << 5 << uint(kBase) << 12 << "";
    QTest::newRow("double underline is underline") << faces << 7 << uint(kBase) << 12 << "u";
    QTest::newRow("b1 is bold") << faces << 8 << uint(kBase) << 12 << "b";
    QTest::newRow("plain resets") << faces << 9 << uint(kBase) << 12 << "";

    // Sizes come in half points: 20 gives 10, and 33 gives 16.5, rounded to 17. Zero is not taken
    // literally but falls back to 12, and the last value is cut to 1638.
    const QByteArray sizes = "{\\rtf1 a\\fs20 b\\fs33 c\\fs0 d\\fs99999999 e}";
    QTest::newRow("default size 12 points") << sizes << 0 << uint(kBase) << 12 << "";
    QTest::newRow("fs counts half points") << sizes << 1 << uint(kBase) << 10 << "";
    QTest::newRow("odd half points round up") << sizes << 2 << uint(kBase) << 17 << "";
    QTest::newRow("fs0 is the default") << sizes << 3 << uint(kBase) << 12 << "";
    QTest::newRow("huge size clamped") << sizes << 4 << uint(kBase) << 1638 << "";
}

void TestRtfReader::looks()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, position);
    QFETCH(uint, colour);
    QFETCH(int, points);
    QFETCH(QString, faces);
    const CharFormat f = formatAt(RtfReader::read(QByteArrayView(rtf), baseFormat()).toRuns(), position);
    QCOMPARE(f.colour, ColourValue(colour));
    QCOMPARE(f.pointSize, points);
    // The row's letters list the faces that are on; any letter left out asserts that the face is
    // off.
    QCOMPARE(f.bold, faces.contains(u'b'));
    QCOMPARE(f.italic, faces.contains(u'i'));
    QCOMPARE(f.underline, faces.contains(u'u'));
}

void TestRtfReader::fontTable()
{
    // Four ways to write an entry: plain, with an alternative name in a nested group that must not
    // join the real one, without braces of its own, and with no closing semicolon but with escapes
    // in the name.
    const QByteArray rtf = "{\\rtf1\\deff1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                           "{\\f1\\fmodern Liberation Mono{\\*\\falt Courier New};}\\f2\\froman Times;"
                           "{\\f3 caf\\'e9 \\u8364? Sans}}"
                           "a\\f0 b\\f2 c\\f3 d\\f7 e}";
    const FormatRuns runs = RtfReader::read(QByteArrayView(rtf), baseFormat()).toRuns();
    QCOMPARE(textOf(runs), QStringLiteral("abcde"));
    // No font is chosen before the "a", so the document's default, entry 1, applies rather than
    // the base font.
    QCOMPARE(formatAt(runs, 0).font, QStringLiteral("Liberation Mono")); // deff
    QCOMPARE(formatAt(runs, 1).font, QStringLiteral("Arial"));
    QCOMPARE(formatAt(runs, 2).font, QStringLiteral("Times")); // entry without braces
    QCOMPARE(formatAt(runs, 3).font, QString::fromUtf8("café € Sans")); // ended by its group
    QCOMPARE(formatAt(runs, 4).font, QStringLiteral("Base Mono"));      // not in the table
    // Each letter has a different font, so none of the runs may merge.
    QCOMPARE(runs.size(), 5);

    // Control characters never make part of a name, literal or escaped.
    const char markup[] = "{\\rtf1{\\fonttbl{\\f0 Ar\0\x01ial\\'01;}}\\f0 a}";
    // The length is passed because the markup contains a NUL, at which a plain C string would end;
    // the minus one leaves out the literal's own terminator.
    const QByteArray controls(markup, sizeof markup - 1);
    QCOMPARE(formatAt(RtfReader::read(QByteArrayView(controls), baseFormat()).toRuns(), 0).font, QStringLiteral("Arial"));
}

void TestRtfReader::symbolFontLook_data()
{
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QString>("expected");
    // Symbol's text is ordinary characters once read, in the base font; a picture font's
    // private-use glyphs need their own font.
    QTest::newRow("charset 2, Symbol") << QByteArray("\\fcharset2 Symbol") << "Base Mono";
    // The name alone is enough to mark the font as Symbol, and in the next row charset 2 alone is
    // enough under another name.
    QTest::newRow("named Symbol, charset 0") << QByteArray("\\fcharset0 Symbol") << "Base Mono";
    QTest::newRow("charset 2, another name") << QByteArray("\\fcharset2 Math Pi") << "Base Mono";
    // Picture fonts share charset 2 with Symbol but have to be kept by name, so the charset cannot
    // decide alone.
    QTest::newRow("Wingdings") << QByteArray("\\fcharset2 Wingdings") << "Wingdings";
    QTest::newRow("Webdings") << QByteArray("\\fcharset2 Webdings") << "Webdings";
    QTest::newRow("charset 0, Arial") << QByteArray("\\fcharset0 Arial") << "Arial";
}

void TestRtfReader::symbolFontLook()
{
    QFETCH(QByteArray, font);
    QFETCH(QString, expected);
    // The font under test is entry 1 and the text is a single escaped byte, so position 0 is the
    // character it gives.
    const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f1" + font + ";}}\\f1 \\'b7}";
    QCOMPARE(formatAt(RtfReader::read(QByteArrayView(rtf), baseFormat()).toRuns(), 0).font, expected);
}

void TestRtfReader::realPrograms_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // Positions count UTF-16 units, so an emoji takes two. In the last row the semicolon is at 27
    // only because of that.
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QList<uint>>("colours");
    // One name serves the whole row: every position tested must have this font, including those in
    // the base colour.
    QTest::addColumn<QString>("font");

    // HTML with coloured spans, converted by LibreOffice Writer.
    QTest::newRow("LibreOffice, colours and faces")
        << "libreoffice-colours.rtf"
        << QString::fromUtf8("Red green blue plain\r\nbold italic under big\r\n"
                             "Braces { } and \\ back; café €5 漢 😀\r\n")
        << QList<int>{0, 3, 4, 10, 15, 22, 40, 68, 78}
        << QList<uint>{0x0000ff, uint(kBase), 0x00ff00, 0xff0000, uint(kBase), uint(kBase), 0x563412, uint(kBase),
                       uint(kBase)}
        << "Liberation Serif";
    // A coloured script, as LibreOffice writes it.
    QTest::newRow("LibreOffice, coloured script")
        << "libreoffice-script.rtf" << QString::fromUtf8("if(x) {\r\n\u00a0\u00a0y = 1;\r\n}\r\n")
        << QList<int>{0, 2, 3, 4, 6, 13, 16, 19} << QList<uint>{0x000080, 0x008000, 0, 0x008000, 0xc00000, 0xff00ff,
                                                                0x008080, 0xc00000}
        << "Courier New";
    // Our own markup, opened and saved again by LibreOffice Writer.
    QTest::newRow("LibreOffice, our markup saved again")
        << "libreoffice-resaved.rtf" << QString::fromUtf8("if(x) {\r\n\tcafé € 漢 😀 \\path;\r\n}\r\n")
        << QList<int>{0, 2, 3, 6, 9, 26, 27, 30} << QList<uint>{0x000080, 0x008000, 0, 0xc00000, 0x0000ff, 0x0000ff,
                                                                0x808000, 0xc00000}
        << "Courier New";
}

void TestRtfReader::realPrograms()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(QList<int>, positions);
    QFETCH(QList<uint>, colours);
    QFETCH(QString, font);
    const FormatRuns runs = RtfReader::read(QByteArrayView(fixture(file)), baseFormat()).toRuns();
    QCOMPARE(textOf(runs), expected);
    for (qsizetype k = 0; k < positions.size(); ++k) {
        const CharFormat f = formatAt(runs, positions[k]);
        // The message gives position and colour in hex, because a bare mismatch inside the loop
        // would not say which character failed.
        QVERIFY2(f.colour == colours[k],
                 qPrintable(QStringLiteral("position %1: colour %2").arg(positions[k]).arg(f.colour, 6, 16)));
        QCOMPARE(f.font, font);
    }
}

void TestRtfReader::realProgramFaces()
{
    const FormatRuns runs = RtfReader::read(QByteArrayView(fixture(QStringLiteral("libreoffice-colours.rtf"))),
                                            baseFormat()).toRuns();
    // The first line is 20 characters and a CR LF, so "bold" starts at 22, "italic" at 27, "under"
    // at 34 and "big" at 40.
    const CharFormat plain = formatAt(runs, 0), bold = formatAt(runs, 22), italic = formatAt(runs, 27),
                     under = formatAt(runs, 34), big = formatAt(runs, 40);
    // Each face is checked with the other two off, so one that carried on into the next word would
    // be caught.
    QVERIFY(!plain.bold && !plain.italic && !plain.underline);
    QVERIFY(bold.bold && !bold.italic && !bold.underline);
    QVERIFY(!italic.bold && italic.italic && !italic.underline);
    QVERIFY(!under.bold && !under.italic && under.underline);
    QCOMPARE(plain.pointSize, 12);
    QCOMPARE(big.pointSize, 16);
}

void TestRtfReader::badInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // The end of input closes whatever is still open; text read up to there is kept.
    QTest::newRow("unterminated group") << QByteArray("{\\rtf1 abc{\\b def") << "abcdef";
    QTest::newRow("unterminated destination") << QByteArray("{\\rtf1 abc{\\*\\foo def") << "abc";
    // A name that was never finished must not turn up as document text.
    QTest::newRow("unterminated font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial") << "";
    QTest::newRow("stray closing braces") << QByteArray("}}}{\\rtf1 a}") << "a";
    QTest::newRow("no braces at all") << QByteArray("just \\b text") << "just text";
    // A reader that called itself for each brace would run out of stack here. The text after the
    // closing braces shows that the nesting is also unwound correctly.
    QByteArray deep = "{\\rtf1 a";
    deep += QByteArray(1000000, '{') + "\\b x" + QByteArray(1000000, '}') + "b}";
    QTest::newRow("a million groups deep") << deep << "axb";
    // The same depth inside a destination that is being skipped, where the groups still have to be
    // counted to find its end.
    QByteArray deepStar = "{\\rtf1 a{\\*";
    deepStar += QByteArray(1000000, '{') + "x" + QByteArray(1000000, '}') + "}b}";
    QTest::newRow("a million groups deep in a skipped destination") << deepStar << "ab";
    // Nothing is closed here, and the final "y" belongs to a table, so only "a" and "z" are text.
    QByteArray deepOpen = "{\\rtf1 a";
    deepOpen += QByteArray(1000000, '{') + "\\b z{\\fonttbl\\colortbl y";
    QTest::newRow("a million groups never closed") << deepOpen << "az";
    // A count beyond the remaining input takes all of it, closing brace included; a negative count
    // in the next row takes nothing.
    QTest::newRow("huge bin") << QByteArray("{\\rtf1 ab\\bin99999999999999999999 cd}") << "ab";
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("overflowing parameters")
        << QByteArray("{\\rtf1\\cf99999999999999999999\\fs-99999999999999\\uc99999999999 a\\u99999999999999 b}")
        << QString::fromUtf8("a\ufffd");
    // The number is replaced by U+FFFD, and the "a" is its one fallback, hence skipped.
    QTest::newRow("unicode far below zero") << QByteArray("{\\rtf1 \\u-99999 a}") << QString::fromUtf8("\ufffd");
    QTest::newRow("truncated hex at the end") << QByteArray("{\\rtf1 a\\'4") << "a";
    // The broken escape itself disappears, but the two letters are not hex digits and stay as
    // text.
    QTest::newRow("hex without digits") << QByteArray("{\\rtf1 a\\'zz}") << "azz";
    QTest::newRow("lone backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::newRow("very long control word") << QByteArray("{\\rtf1 a\\" + QByteArray(100000, 'x') + " b}") << "ab";
    QTest::newRow("very long number") << QByteArray("{\\rtf1 a\\cf" + QByteArray(100000, '9') + " b}") << "ab";
    // All entries are empty, so index 150000 must give the base colour whether or not the table is
    // held to that length.
    QByteArray colours = "{\\rtf1{\\colortbl" + QByteArray(200000, ';') + "}\\cf150000 a}";
    QTest::newRow("colour table too long") << colours << "a";
    QByteArray fonts = "{\\rtf1{\\fonttbl";
    // Only the text is checked for this row and the next; which font the letter ends up with is
    // left open.
    for (int i = 0; i < 20000; ++i)
        fonts += "{\\f" + QByteArray::number(i) + " F;}";
    fonts += "}\\f19999 a}";
    QTest::newRow("font table too long") << fonts << "a";
    QTest::newRow("font name too long")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 " + QByteArray(1000000, 'n') + ";}}a}") << "a";
    // The explicit length of 11 carries the markup past the NUL: nine bytes up to and including
    // it, then "b" and the brace.
    QTest::newRow("NUL bytes are characters") << QByteArray("{\\rtf1 a\0b}", 11) << QString::fromLatin1("a\0b", 3);
}

void TestRtfReader::badInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const FormatRuns runs = RtfReader::read(QByteArrayView(rtf), baseFormat()).toRuns();
    QCOMPARE(textOf(runs), expected);
    // Tied to the row by its name, so renaming the row silently drops this check. The tag is
    // wrapped in a QByteArray because comparing two char pointers would compare addresses.
    if (QByteArray(QTest::currentDataTag()) == "colour table too long")
        QCOMPARE(formatAt(runs, 0).colour, kBase);
}

void TestRtfReader::randomBytes()
{
    // Noise with many control characters: any result will do, as long as reading ends and
    // gives no more characters than there were bytes.
    std::mt19937 random(1234);
    // Mostly characters that mean something in markup, so the noise forms many words, groups and
    // escapes. The literal's terminator is kept out by the minus one below.
    const char alphabet[] = "{}\\\\'*0123456789-abfuclpr ;\r\n\x80\xff";
    // Odd rounds use any byte value, even rounds the alphabet. Every fourth round, from the first
    // on, also gets a header, so the noise is read as a real document too. The fixed seed makes
    // each run the same.
    for (int round = 0; round < 50; ++round) {
        // The buffer starts uninitialised; the loop that follows writes every byte before anything
        // reads it.
        QByteArray noise(20000, Qt::Uninitialized);
        for (char &c : noise)
            c = round % 2 ? char(random()) : alphabet[random() % (sizeof alphabet - 1)];
        if (round % 4 == 0)
            noise.prepend("{\\rtf1");
        const StyledText styled = RtfReader::read(QByteArrayView(noise), baseFormat());
        // The header is already part of the noise here, so its bytes count towards the limit.
        QVERIFY(styled.text.size() <= noise.size());
        // Each span covers at least one character and names a look that exists.
        for (size_t i = 0; i < styled.spans.size(); ++i) {
            // A span's end follows from its successor or the end of the text, so an empty or
            // backward span would mean the starts do not strictly rise.
            QVERIFY(styled.spanEnd(i) > styled.spans[i].start);
            QVERIFY(styled.spans[i].format >= 0 && styled.spans[i].format < styled.formats.size());
        }
        // Text without a look is not allowed: when there is text, the first span must exist and
        // begin at 0. The emptiness test comes first so that spans[0] is read only if it is there.
        QVERIFY(styled.text.isEmpty() || (!styled.spans.empty() && styled.spans[0].start == 0));
    }
}

// Only the reader is used, no widgets, so this runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
