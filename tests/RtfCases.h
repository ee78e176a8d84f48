// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small RTF documents as other programs write them, with the text a word processor shows
// and the colour of one character: code pages, destinations, fields, lists and tables.
#include <QByteArray>
#include <QString>
#include <QTest>

namespace RtfCases {

// Colour of the text when the document gives none.
constexpr unsigned kDefault = 0x123456;

inline void addColumns()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("position"); // -1: no colour to check
    QTest::addColumn<uint>("colour");
}

inline void row(const char *name, const QByteArray &rtf, const char *expected, int position = -1,
                uint colour = 0)
{
    QTest::newRow(name) << rtf << QString::fromUtf8(expected) << position << colour;
}

inline void addRows()
{
    // Code pages of the document, of a font's charset and of a font's \cpg.
    row("ansicpg1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", "Привет");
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
    row("invalid lead byte at the end",
        "{\\rtf1\\ansicpg932{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 a\\'82\\'a0\\'82}", "aあ\uFFFD");
    row("lead byte cut off by a paragraph", "{\\rtf1\\ansicpg932 a\\'82\\par b}", "a\uFFFD\r\nb");
    row("charset 0 is Windows-1252",
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Times;}}\\f0 \\'cf\\'80}", "Ï€");
    row("charset 1 is the document's",
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 Times;}}\\f0 \\'cf}", "П");
    row("charset 2, Symbol",
        "{\\rtf1{\\fonttbl{\\f0 T;}{\\f1\\fcharset2 Symbol;}}\\f0 a{\\f1 \\'b7b}\\'b7}",
        "a\uF0B7b·");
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
    row("cpg in the font table",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset0\\cpg1253 Arial;}}\\f0 \\'e1\\'e2}", "αβ");
    row("font name in its charset",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}}\\f0 x}", "x");
    row("font back to the document's code page",
        "{\\rtf1\\ansicpg1251{\\fonttbl{\\f1\\fcharset161 G;}}{\\f1 \\'e1}\\'e1}", "αб");
    row("code page the converters lack is 1252", "{\\rtf1\\ansicpg99999 \\'80\\'e9}", "€é");
    row("unicode with fallback bytes in a double-byte code page",
        "{\\rtf1\\ansicpg932\\uc2 \\u12354\\'82\\'a0\\u12356\\'82\\'a2}", "あい");

    // Destinations.
    row("star inside a group is no destination", "{\\rtf1 {\\b\\*\\cs7 Hello} world}",
        "Hello world");
    row("starred field result kept with its colour",
        "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}"
        "{\\*\\fldrslt {\\cf1 Link text}}} after}",
        "Link text after", 0, 0xff0000);
    row("fldinst skipped unstarred too", "{\\rtf1{\\field{\\fldinst PAGE}{\\fldrslt 7}}}", "7");
    row("nonesttables skipped", "{\\rtf1 before\\par{\\nonesttables FALLBACK\\par}after}",
        "before\r\nafter");
    row("list definition outside the list table",
        "{\\rtf1 {\\list{\\listlevel{\\leveltext \\'02\\'00.}}{\\listname L1;}}Body}", "Body");
    row("list label from listtext",
        "{\\rtf1{\\fonttbl{\\f0 T;}{\\f3\\fcharset2 Symbol;}}{\\listtext\\f3 \\'b7\\tab}Item\\par}",
        "\uF0B7\tItem\r\n");
    row("old-style number from pntext",
        "{\\rtf1{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}First\\par}", "1.\tFirst\r\n");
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
    row("table cells and rows",
        "{\\rtf1\\trowd\\cellx1\\cellx2\\cellx3\\intbl a\\cell\\cell c\\cell\\row\\pard after}",
        "a\t\tc\r\nafter");

    // Colours.
    row("cf0 is entry 0 when it is a colour",
        "{\\rtf1{\\colortbl\\red255\\green0\\blue0;}\\cf0 zero}", "zero", 0, 0x0000ff);
    row("no cf is the default even so", "{\\rtf1{\\colortbl\\red255\\green0\\blue0;}none}", "none",
        0, kDefault);
    row("empty entry 0 is auto", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 a\\cf0 b}",
        "ab", 1, kDefault);
    row("plain goes back to the default",
        "{\\rtf1{\\colortbl\\red255\\green0\\blue0;}\\cf0 a\\plain b}", "ab", 1, kDefault);
}

} // namespace RtfCases
