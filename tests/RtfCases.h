// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small RTF documents as other programs write them, with the text a word processor shows
// and the colour of one character: code pages (Mac ones too), the Symbol font, breaks,
// destinations, fields, list labels and tables.
#include <QByteArray>
#include <QString>
#include <QTest>

namespace RtfCases {

// Colour of the text when the document gives none.
constexpr unsigned kDefault = 0x123456;

// Declares the four columns a row fills. Call it once in a test's data function before addRows():
// Qt Test needs the columns before any newRow(), and row() streams its values in this order with
// these types.
inline void addColumns()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("position"); // -1: no colour to check
    // Red sits in the low byte, the reverse of the usual RRGGBB: \red255 alone is expected as
    // 0x0000ff and \blue255 alone as 0xff0000.
    QTest::addColumn<uint>("colour");
}

// Adds one case. The RTF holds non-ASCII bytes as \'xx escapes, so "\\'cf" is four characters that
// the reader has to turn into one byte; expected is UTF-8. With the default position of -1 the
// colour is not looked at.
inline void row(const char *name, const QByteArray &rtf, const char *expected, int position = -1,
                uint colour = 0)
{
    // The order and types must follow addColumns(), as Qt Test checks each streamed value against
    // its column and stops on a mismatch.
    QTest::newRow(name) << rtf << QString::fromUtf8(expected) << position << colour;
}

// Needs addColumns() first. Several cases share a prefix (bullets, abiword) that leaves the
// outermost RTF group open, so each row that uses one has to close it with its own last brace.
inline void addRows()
{
    // Code pages of the document, of a font's charset and of a font's \cpg.
    row("ansicpg1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", "Привет");
    // As Windows-1252 the four escaped bytes would read "¿ó³æ"; only the font's charset turns them
    // into "żółć".
    row("charset 238 wins over ansicpg1252",
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset238 Arial CE;}}\\f0 "
        "za\\'bf\\'f3\\'b3\\'e6}",
        "zażółć");
    row("ansicpg932 with charset 128",
        "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 "
        "\\'82\\'a0\\'82\\'a2}",
        "あい");
    row("double-byte trail bytes as text and as an escaped backslash",
        "{\\rtf1\\ansicpg932{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 \\'83A\\'95\\\\\\'82\\'a0}",
        "ア表あ");
    // The last \'82 waits for a second byte, and the closing brace comes instead: the half
    // character is expected as one U+FFFD, not dropped.
    row("invalid lead byte at the end",
        "{\\rtf1\\ansicpg932{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 a\\'82\\'a0\\'82}", "aあ\uFFFD");
    // The waiting byte has to be given out before the break is, so U+FFFD stands on the first line
    // and \par still counts as a break.
    row("lead byte cut off by a paragraph", "{\\rtf1\\ansicpg932 a\\'82\\par b}", "a\uFFFD\r\nb");
    // The font's charset beats the document's code page even when it is 0: under 1251 the first
    // byte would be П, as the next row shows.
    row("charset 0 is Windows-1252",
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Times;}}\\f0 \\'cf\\'80}", "Ï€");
    row("charset 1 is the document's",
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 Times;}}\\f0 \\'cf}", "П");
    // A font set inside a group ends with it: \'b7 is a bullet within the braces and a middle dot
    // after them. Plain letters go through Symbol as well, so b becomes β.
    row("charset 2, Symbol",
        "{\\rtf1{\\fonttbl{\\f0 T;}{\\f1\\fcharset2 Symbol;}}\\f0 a{\\f1 \\'b7b}\\'b7}", "a•β·");
    row("charset 77, Mac Roman", "{\\rtf1{\\fonttbl{\\f0\\fcharset77 Geneva;}}\\f0 \\'8a\\'9f}",
        "äü");
    row("charset 129, Hangul",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset129 Gulim;}}\\f0 \\'c7\\'d1\\'b1\\'db}", "한글");
    row("charset 134, GB2312",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'d6\\'d0\\'ce\\'c4}", "中文");
    row("charset 136, Big5",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'a4\\'a4\\'a4\\'e5}", "中文");
    row("charset 161, Greek",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset161 Arial Greek;}}\\f0 \\'e1\\'e2\\'e3}", "αβγ");
    row("charset 162, Turkish",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset162 Arial Tur;}}\\f0 \\'f0\\'fd\\'fe}", "ğış");
    row("charset 163, Vietnamese", "{\\rtf1{\\fonttbl{\\f0\\fcharset163 Arial;}}\\f0 \\'d0\\'f5}",
        "Đơ");
    row("charset 177, Hebrew", "{\\rtf1{\\fonttbl{\\f0\\fcharset177 David;}}\\f0 \\'f9\\'ec}",
        "של");
    row("charset 178, Arabic", "{\\rtf1{\\fonttbl{\\f0\\fcharset178 Arial;}}\\f0 \\'c7\\'e1}",
        "ال");
    row("charset 186, Baltic",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset186 Arial Baltic;}}\\f0 \\'e0\\'e8}", "ąč");
    row("charset 204, Cyrillic", "{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\f0 \\'c6\\'b8}",
        "Жё");
    row("charset 222, Thai", "{\\rtf1{\\fonttbl{\\f0\\fcharset222 Tahoma;}}\\f0 \\'a1\\'e0}", "กเ");
    // \cpg beats \fcharset in the same font entry; by charset 0 alone \'e1 would be á.
    row("cpg in the font table",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset0\\cpg1253 Arial;}}\\f0 \\'e1\\'e2}", "αβ");
    row("font name in its charset",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}}\\f0 x}", "x");
    // The same byte is read twice: α under the Greek font in the group, б once the group has
    // closed and code page 1251 applies again.
    row("font back to the document's code page",
        "{\\rtf1\\ansicpg1251{\\fonttbl{\\f1\\fcharset161 G;}}{\\f1 \\'e1}\\'e1}", "αб");
    row("code page the converters lack is 1252", "{\\rtf1\\ansicpg99999 \\'80\\'e9}", "€é");
    row("unicode with fallback bytes in a double-byte code page",
        "{\\rtf1\\ansicpg932\\uc2 \\u12354\\'82\\'a0\\u12356\\'82\\'a2}", "あい");

    // Section, page and column breaks end the paragraph; after \par they add none.
    row("section break", "{\\rtf1 one\\sect two\\par}", "one\r\ntwo\r\n");
    row("page and column breaks", "{\\rtf1 one\\page two\\column three\\par}",
        "one\r\ntwo\r\nthree\r\n");
    row("section break after par", "{\\rtf1 one\\par\\sect two\\par}", "one\r\ntwo\r\n");
    // \pard between the two does not make \page count: the paragraph is still the one \par has
    // just ended.
    row("page break after par", "{\\rtf1 one\\par\\pard\\page two}", "one\r\ntwo");
    // With no \par before it the break ends an empty paragraph, hence the leading line break.
    row("section break at the start", "{\\rtf1 \\sect one\\par}", "\r\none\r\n");
    // A \par absorbs one break only. The first \sect adds nothing after it, and the second ends an
    // empty paragraph.
    row("two section breaks after par", "{\\rtf1 one\\par\\sect\\sect two\\par}",
        "one\r\n\r\ntwo\r\n");
    // One break does not absorb another: each \sect ends a paragraph here, giving the same text as
    // the row above.
    row("two section breaks", "{\\rtf1 one\\sect\\sect two\\par}", "one\r\n\r\ntwo\r\n");
    row("empty paragraph then a section break", "{\\rtf1 one\\par\\par\\sect two\\sect}",
        "one\r\n\r\ntwo\r\n");

    // The Symbol font's own encoding; the other picture fonts as Windows numbers them.
    row("Symbol bullet", "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\f1 \\'b7} item\\par}",
        "• item\r\n");
    row("Symbol Greek, arrows and math",
        "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\f1 abG\\'ae\\'b3\\'a5\\'b9}x}", "αβΓ→≥∞≠x");
    // The name alone makes a font Symbol; charset 0 would have read \'b7p as "·p".
    row("named Symbol in another charset",
        "{\\rtf1{\\fonttbl{\\f1\\fcharset0 Symbol;}}{\\f1 \\'b7p}}", "•π");
    row("Symbol glyphs in the private use area",
        "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\f1\\u-3913 ?\\u-3999 ?}}", "•α");
    row("Symbol byte with no glyph", "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\f1 \\'ff}}",
        "\uFFFD");
    // Only the high byte moves to the private use area, D8 to U+F0D8; the letter a stays as it is.
    row("Wingdings as Windows numbers it",
        "{\\rtf1{\\fonttbl{\\f2\\fcharset2 Wingdings;}}{\\f2 \\'d8a}}", "\uF0D8a");
    // \f0 is not in the font table, yet switching to it has to end the Symbol mapping.
    row("Symbol font name is not Greek", "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\f1 a\\f0 a}",
        "αa");

    // Mac code pages, of the document and of Mac font charsets.
    row("mac with ansicpg10001, Japanese",
        "{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0\\fcharset78 HiraKakuPro-W3;}}\\f0 "
        "\\'82\\'a8\\'93\\'c7\\'82\\'dd\\par}",
        "お読み\r\n");
    // With \mac and no \ansicpg the bytes are Mac Roman; as Windows-1252 the second would be ¥,
    // not a bullet.
    row("mac is Mac Roman", "{\\rtf1\\mac \\'8a\\'a5\\'d0}", "ä•–");
    row("ansicpg10000", "{\\rtf1\\ansicpg10000 \\'8a\\'9f}", "äü");
    row("ansicpg10002, traditional Chinese", "{\\rtf1\\ansicpg10002 \\'a4\\'a4\\'a4\\'e5}", "中文");
    row("ansicpg10003, Korean", "{\\rtf1\\ansicpg10003 \\'c7\\'d1\\'b1\\'db}", "한글");
    row("ansicpg10006, Greek", "{\\rtf1\\ansicpg10006 \\'e1\\'e2\\'e7}", "αβγ");
    row("ansicpg10007, Cyrillic", "{\\rtf1\\ansicpg10007 \\'8f\\'f0\\'e8\\'e2\\'e5\\'f2}",
        "Привет");
    row("ansicpg10008, simplified Chinese", "{\\rtf1\\ansicpg10008 \\'d6\\'d0\\'ce\\'c4}", "中文");
    row("ansicpg10029, Central European", "{\\rtf1\\ansicpg10029 \\'88\\'8b\\'e0\\'be}", "ąčŗĺ");
    row("charset 78, Mac Japanese",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset78 Osaka;}}\\f0 \\'82\\'a0\\'82\\'a2}", "あい");
    row("charset 85, Mac Greek", "{\\rtf1{\\fonttbl{\\f0\\fcharset85 G;}}\\f0 \\'e1\\'e2}", "αβ");
    row("charset 86, Mac Turkish", "{\\rtf1{\\fonttbl{\\f0\\fcharset86 T;}}\\f0 \\'da\\'db}", "Ğğ");
    row("charset 88, Mac Central European",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset88 CE;}}\\f0 \\'88\\'8b}", "ąč");
    row("charset 89, Mac Cyrillic", "{\\rtf1{\\fonttbl{\\f0\\fcharset89 C;}}\\f0 \\'8f\\'f0}",
        "Пр");
    // An unknown number in the Mac range falls back to Windows-1252, not to Mac Roman, where \'80
    // would be Ä.
    row("Mac code page the converters lack is 1252", "{\\rtf1\\ansicpg10004 \\'80\\'e9}", "€é");

    // List labels: the list table's, by list and level; \listtext only when it does not say.
    const QByteArray bullets =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}{\\f4\\fcharset2 Wingdings;}}"
        "{\\*\\listtable{\\list\\listtemplateid1"
        "{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}}"
        "{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u9702 ?;}{\\levelnumbers;}}"
        "\\listid100}}"
        "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}}\r\n";
    // Both levels carry the same \listtext bullet, so the ◦ can only come from the list table. A
    // label made from the table has one tab before it for each level of depth and one after it.
    row("bullets by level, listtext says 95",
        bullets + "\\pard\\ls1\\ilvl0{\\listtext \\'95\\tab}one\\par"
                  "\\pard\\ls1\\ilvl1{\\listtext \\'95\\tab}two\\par"
                  "\\pard\\ls1\\ilvl0{\\listtext \\'95\\tab}three\\par}",
        "•\tone\r\n\t◦\ttwo\r\n•\tthree\r\n");
    row("bullets by level, listtext in Wingdings",
        bullets + "\\pard\\ls1\\ilvl0{\\listtext\\f4 \\'d8\\tab}one\\par"
                  "\\pard\\ls1\\ilvl1{\\listtext\\f4 \\'d8\\tab}two\\par}",
        "•\tone\r\n\t◦\ttwo\r\n");
    row("list paragraph without listtext", bullets + "\\pard\\ls1\\ilvl1 two\\par}",
        "\t◦\ttwo\r\n");
    row("listtext for a list the table lacks", bullets + "\\pard\\ls9{\\listtext -\\tab}x\\par}",
        "-\tx\r\n");
    // The table defines levels 0 and 1 only, so level 5 falls back to \listtext, and that label
    // gets no leading tabs for its depth.
    row("listtext when the level is not defined",
        bullets + "\\pard\\ls1\\ilvl5{\\listtext -\\tab}x\\par}", "-\tx\r\n");
    row("no label once pard ends the list", bullets + "\\pard\\ls1 a\\par\\pard b\\par}",
        "•\ta\r\nb\r\n");
    // mid(6) drops the six characters {\rtf1 from the shared prefix so that a colour table can go
    // in front; it depends on bullets starting with exactly those. Position 0 is the bullet
    // itself, so it is the label's colour that is checked.
    row("label keeps the paragraph's colour",
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}" + bullets.mid(6) +
            "\\pard\\ls1\\cf1{\\listtext \\'95\\tab}x\\par}",
        "•\tx\r\n", 0, 0x0000ff);
    // \listtext says 9. throughout, so each number must be counted from the table. In a level text
    // the first byte is its length and a byte such as \'00 or \'01 stands for that level's number:
    // \'04\'00.\'01) gives "1.a)", then "1.b)". The third level starts at 3, so "iii.". The second
    // top-level item makes the count 2 and starts the letters again, so "2.a)".
    row("numbered levels, their styles and start",
        "{\\rtf1{\\*\\listtable{\\list"
        "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
        "{\\listlevel\\levelnfc4{\\leveltext\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'03;}}"
        "{\\listlevel\\levelnfc2\\levelstartat3{\\leveltext\\'02\\'02.;}{\\levelnumbers\\'01;}}"
        "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls2}}"
        "\\pard\\ls2\\ilvl0{\\listtext 9.\\tab}one\\par"
        "\\pard\\ls2\\ilvl1{\\listtext 9.\\tab}sub\\par"
        "\\pard\\ls2\\ilvl1{\\listtext 9.\\tab}sub\\par"
        "\\pard\\ls2\\ilvl2{\\listtext 9.\\tab}deep\\par"
        "\\pard\\ls2\\ilvl0{\\listtext 9.\\tab}two\\par"
        "\\pard\\ls2\\ilvl1{\\listtext 9.\\tab}sub\\par}",
        "1.\tone\r\n\t1.a)\tsub\r\n\t1.b)\tsub\r\n\t\tiii.\tdeep\r\n2.\ttwo\r\n\t2.a)\tsub\r\n");
    // Start values give the number directly: 4 is IV, 27 is AA because letters double after Z, and
    // 12 is 12th. \levelfollow1 puts a space after the label in place of the tab.
    row("number styles: roman, letters, ordinal, leading zero",
        "{\\rtf1{\\*\\listtable"
        "{\\list{\\listlevel\\levelnfc1\\levelstartat4{\\leveltext\\'01\\'00;}{\\levelnumbers\\'01;"
        "}}"
        "\\listid1}"
        "{\\list{\\listlevel\\levelnfc3\\levelstartat27{\\leveltext\\'01\\'00;}{\\levelnumbers\\'"
        "01;}}"
        "\\listid2}"
        "{\\list{\\listlevel\\levelnfc5\\levelstartat12{\\leveltext\\'01\\'00;}{\\levelnumbers\\'"
        "01;}}"
        "\\listid3}"
        "{\\list{\\listlevel\\levelnfc22\\levelfollow1{\\leveltext\\'01\\'00;}{\\levelnumbers\\'01;"
        "}}"
        "\\listid4}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}"
        "{\\listoverride\\listid3\\ls3}{\\listoverride\\listid4\\ls4}}"
        "\\pard\\ls1 a\\par\\pard\\ls2 b\\par\\pard\\ls3 c\\par\\pard\\ls4 d\\par}",
        "IV\ta\r\nAA\tb\r\n12th\tc\r\n01 d\r\n");
    row("pntext gives way to the list table too", bullets + "\\pard\\ls1{\\pntext 1.\\tab}x\\par}",
        "•\tx\r\n");
    // Letters repeat after Z, so 1000000 is N written 38462 times, and the level text asks for it
    // six times. The label is expected to stop at 40 characters. The temporary behind constData()
    // lives until row() returns, and row() copies the text.
    row("made-up label of many long numbers is cut short",
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc3\\levelstartat1000000"
        "{\\leveltext\\'06\\'00\\'00\\'00\\'00\\'00\\'00;}"
        "{\\levelnumbers\\'01\\'02\\'03\\'04\\'05\\'06;}}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par}",
        QByteArray(40, 'N').append("\ta\r\n").constData());
    // The level names its font after its text, so \'b7 can be decoded only once the whole level is
    // read. The second level writes the same bullet as a private use character and has no
    // \listtext to fall back on.
    row("list label in the level's Symbol font",
        "{\\rtf1{\\fonttbl{\\f0 Times;}{\\f3\\fcharset2 Symbol;}}"
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\'b7;}{\\levelnumbers;}"
        "\\f3}"
        "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3}\\listid5}}"
        "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
        "\\pard\\ls1{\\listtext\\f3 \\'b7\\tab}one\\par\\pard\\ls1\\ilvl1 two\\par}",
        "•\tone\r\n\t•\ttwo\r\n");
    // AbiWord: a \listtext label before \pard, the paragraph in a group of its own with the
    // old-style \pn beside \ls, and the label's tab written again as text.
    const QByteArray abiword =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New "
        "Roman;}{\\f1\\froman\\fcharset2\\fprq2 Symbol;}}\r\n"
        "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\r\n"
        "{\\*\\listtable{\\list\\listtemplateid1001\\listsimple{\\listlevel\\levelnfc23"
        "\\levelstartat1\\levelspace0\\levelfollow0\\levelindent0{\\leveltext\\'01\\'b7;}"
        "{\\levelnumbers;}\\f1\\fi-360\\li720}\\listid1001}}\r\n"
        "{\\*\\listoverridetable{\\listoverride\\listid1001\\listoverridecount0\\ls1}}\r\n";
    // Opens a group for the paragraph and leaves it open; the row closes it after \par.
    const QByteArray abiwordItem =
        "{\\listtext\\pard\\plain\\fi-360\\li720\\bullet\t}\\pard\\plain{\\ltrpar\\ql\\fi-360"
        "\\li720{\\*\\abilist\\abilistid1001\\abilistparentid0\\abilistlevel1\\abistartat1"
        "{\\abifieldfont Symbol}{\\abilistdecimal .}{\\abilistdelim %L}{\\abiliststyle Bullet "
        "List}}{\\*\\pn\\pnql\\pnstart1\\pnlvlblt{\\pntxtb\\bullet}}\\ls1\\ilvl0\\itap0 ";
    row("AbiWord: listtext, pn and list table give one label",
        abiword + abiwordItem + "{\\f0 One}\\par}\r\n" + abiwordItem + "{\\f0 Two}\\par}}",
        "•\tOne\r\n•\tTwo\r\n");
    // The first space after \ilvl0 ends the control word and the second is text, so the paragraph
    // has begun before the label group. The table's label is already out by then and the group is
    // ignored; list 9 has no table entry, so its \listtext shows where it stands, after the space.
    row("listtext after the paragraph's text began gives no second label",
        bullets + "\\pard\\ls1\\ilvl0  {\\listtext \\'95\\tab}one\\par"
                  "\\pard\\ls1\\ilvl0  {\\pntext \\'95\\tab}two\\par"
                  "\\pard\\ls9  {\\listtext -\\tab}three\\par}",
        "•\t one\r\n•\t two\r\n -\tthree\r\n");
    row("Word 95 pn group beside the list table gives one label",
        bullets + "{\\pntext\\f4 \\'b7\\tab}\\pard\\ls1{\\pn\\pnlvlblt\\pnf4\\pnindent0"
                  "{\\pntxtb\\'b7}}one\\par}",
        "•\tone\r\n");
    // TextEdit (Cocoa): a bullet level whose text holds a number placeholder.
    const QByteArray textEdit =
        "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\r\n"
        "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\r\n"
        "{\\colortbl;\\red255\\green255\\blue255;}\r\n"
        "{\\*\\expandedcolortbl;;}\r\n"
        "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid{\\listlevel\\levelnfc23\\levelnfcn23"
        "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\levelspace360\\levelindent0"
        "{\\*\\levelmarker \\{disc\\}}{\\leveltext\\leveltemplateid1\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}\\fi-360\\li720\\lin720 }{\\listname ;}\\listid1}}\r\n"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\r\n"
        "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\r\n"
        "\\pard\\tx220\\tx720\\pardeftab720\\li720\\fi-720\\pardirnatural\\partightenfactor0\r\n"
        "\\ls1\\ilvl0\r\n\\f0\\fs24 \\cf0 {\\listtext\t\\uc0\\u8226 \t}First\\\r\n"
        "{\\listtext\t\\uc0\\u8226 \t}Second}";
    // A backslash at a line end is a paragraph break. The second item has no \pard or \ls of its
    // own and stays in the list. Following the placeholder would give "1." in place of the bullet.
    row("TextEdit: bullet level with a number placeholder shows a bullet", textEdit,
        "•\tFirst\r\n•\tSecond");
    // The whole level text, dot included, gives way to a single bullet.
    row("bullet level with a number placeholder and no listtext",
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'03\\'00.\\'00;}"
        "{\\levelnumbers\\'01\\'03;}}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par}",
        "•\ta\r\n");

    // Destinations.
    row("star inside a group is no destination", "{\\rtf1 {\\b\\*\\cs7 Hello} world}",
        "Hello world");
    // A starred group may be skipped only when its destination is unknown: \fldrslt is what the
    // field shows.
    row("starred field result kept with its colour",
        "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}"
        "{\\*\\fldrslt {\\cf1 Link text}}} after}",
        "Link text after", 0, 0xff0000);
    row("fldinst skipped unstarred too", "{\\rtf1{\\field{\\fldinst PAGE}{\\fldrslt 7}}}", "7");
    // The \par inside the skipped group adds no break either.
    row("nonesttables skipped", "{\\rtf1 before\\par{\\nonesttables FALLBACK\\par}after}",
        "before\r\nafter");
    row("list definition outside the list table",
        "{\\rtf1 {\\list{\\listlevel{\\leveltext \\'02\\'00.}}{\\listname L1;}}Body}", "Body");
    row("list label from listtext",
        "{\\rtf1{\\fonttbl{\\f0 T;}{\\f3\\fcharset2 Symbol;}}{\\listtext\\f3 \\'b7\\tab}Item\\par}",
        "•\tItem\r\n");
    row("old-style number from pntext",
        "{\\rtf1{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}First\\par}", "1.\tFirst\r\n");
    // An escape takes exactly two hex digits, so \'1fc is the control byte 1F, dropped, and then
    // the letter c. Of the control bytes here only the tab, 09, is kept.
    row("control bytes dropped", "{\\rtf1 a\\'02\\'00\\'09b\\'1fc}", "a\tbc");
    row("other non-text destinations",
        "{\\rtf1{\\*\\rsidtbl \\rsid1}{\\*\\themedata 0102}{\\*\\colorschememapping "
        "3c}{\\*\\datastore 01}"
        "{\\*\\latentstyles\\lsdstimax376{\\lsdlockedexcept Normal;}}{\\*\\xmlnstbl {\\xmlns1 "
        "http://x}}"
        "{\\*\\mmathPr\\mdispDef1}{\\*\\pgdsctbl{\\pgdsc0 Default;}}{\\*\\generator Gen 1;}text}",
        "text");
    row("hidden text dropped", "{\\rtf1 a\\v hid\\v0 b}", "ab");
    row("footnote body dropped", "{\\rtf1 a{\\footnote\\pard\\plain FOOT}b}", "ab");
    // \cell puts a tab between cells, so the empty second cell leaves two in a row; the last
    // cell's tab gives way to the line break of \row.
    row("table cells and rows",
        "{\\rtf1\\trowd\\cellx1\\cellx2\\cellx3\\intbl a\\cell\\cell c\\cell\\row\\pard after}",
        "a\t\tc\r\nafter");

    // Colours.
    row("cf0 is entry 0 when it is a colour",
        "{\\rtf1{\\colortbl\\red255\\green0\\blue0;}\\cf0 zero}", "zero", 0, 0x0000ff);
    row("no cf is the default even so", "{\\rtf1{\\colortbl\\red255\\green0\\blue0;}none}", "none",
        0, kDefault);
    // The leading semicolon makes entry 0 empty. Position 1 is the b, after \cf0 has undone the
    // red.
    row("empty entry 0 is auto", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 a\\cf0 b}",
        "ab", 1, kDefault);
    // \plain clears the colour choice rather than choosing entry 0, which is red here.
    row("plain goes back to the default",
        "{\\rtf1{\\colortbl\\red255\\green0\\blue0;}\\cf0 a\\plain b}", "ab", 1, kDefault);
}

} // namespace RtfCases
