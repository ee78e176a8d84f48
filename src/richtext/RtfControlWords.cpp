// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfControlWords.h"

#include <unordered_map>

namespace RtfControlWords {
namespace {

// One row of the table. The address of its info is what a lookup hands out, so rows must live as
// long as the program.
struct Entry
{
    // Without the backslash and without any number that follows the word. It views a string
    // literal, so nothing is allocated or owned.
    std::string_view name;
    Info info;
};

// A row's second value is the character for Kind::Char, as 0x2014 for emdash; the third is a code
// page, as 1252 for ansi, with 0 holding the place between. Rows may stand in any order, since
// lookups go by hash, and several words may share a kind, as levelnfc and levelnfcn do. Names
// match exactly, capitals included, as in mmathPr. A new word needs only a row here, as the
// array's size and the hash both follow from the rows.
constexpr Entry kWords[] = {
    {"par", {Kind::Par}},
    {"line", {Kind::Line}},
    {"sect", {Kind::Break}},
    {"page", {Kind::Break}},
    {"column", {Kind::Break}},
    {"row", {Kind::Row}},
    {"tab", {Kind::Tab}},
    {"cell", {Kind::Cell}},
    {"nestcell", {Kind::Cell}},
    {"emdash", {Kind::Char, 0x2014}},
    {"endash", {Kind::Char, 0x2013}},
    {"bullet", {Kind::Char, 0x2022}},
    {"lquote", {Kind::Char, 0x2018}},
    {"rquote", {Kind::Char, 0x2019}},
    {"ldblquote", {Kind::Char, 0x201C}},
    {"rdblquote", {Kind::Char, 0x201D}},
    {"emspace", {Kind::Char, 0x2003}},
    {"enspace", {Kind::Char, 0x2002}},
    {"qmspace", {Kind::Char, 0x2005}},
    {"u", {Kind::U}},
    {"uc", {Kind::Uc}},
    {"bin", {Kind::Bin}},
    {"plain", {Kind::Plain}},
    {"pard", {Kind::Pard}},
    {"b", {Kind::Bold}},
    {"i", {Kind::Italic}},
    {"ul", {Kind::Underline}},
    {"uld", {Kind::Underline}},
    {"uldash", {Kind::Underline}},
    {"uldashd", {Kind::Underline}},
    {"uldashdd", {Kind::Underline}},
    {"uldb", {Kind::Underline}},
    {"ulhwave", {Kind::Underline}},
    {"ulldash", {Kind::Underline}},
    {"ulth", {Kind::Underline}},
    {"ulthd", {Kind::Underline}},
    {"ulthdash", {Kind::Underline}},
    {"ulthdashd", {Kind::Underline}},
    {"ulthdashdd", {Kind::Underline}},
    {"ulthldash", {Kind::Underline}},
    {"ululdbwave", {Kind::Underline}},
    {"ulw", {Kind::Underline}},
    {"ulwave", {Kind::Underline}},
    {"ulnone", {Kind::UnderlineNone}},
    {"v", {Kind::Hidden}},
    {"fs", {Kind::FontSize}},
    {"f", {Kind::Font}},
    {"cf", {Kind::Colour}},
    {"ansicpg", {Kind::AnsiCpg}},
    {"ansi", {Kind::DocumentCodePage, 0, 1252}},
    {"mac", {Kind::DocumentCodePage, 0, 10000}},
    {"pc", {Kind::DocumentCodePage, 0, 437}},
    {"pca", {Kind::DocumentCodePage, 0, 850}},
    {"fcharset", {Kind::Charset}},
    {"cpg", {Kind::FontCodePage}},
    {"deff", {Kind::DefaultFont}},
    {"fonttbl", {Kind::FontTable}},
    {"colortbl", {Kind::ColourTable}},
    {"red", {Kind::Red}},
    {"green", {Kind::Green}},
    {"blue", {Kind::Blue}},
    // The list table, which names each list level's label.
    {"listtable", {Kind::ListTable}},
    {"list", {Kind::List}},
    {"listlevel", {Kind::ListLevel}},
    {"leveltext", {Kind::LevelText}},
    {"levelnumbers", {Kind::LevelNumbers}},
    {"levelnfc", {Kind::LevelNumberStyle}},
    {"levelnfcn", {Kind::LevelNumberStyle}},
    {"levelstartat", {Kind::LevelStartAt}},
    {"levelfollow", {Kind::LevelFollow}},
    {"listid", {Kind::ListId}},
    {"listoverridetable", {Kind::ListOverrideTable}},
    {"listoverride", {Kind::ListOverride}},
    {"ls", {Kind::ListOverrideNumber}},
    {"ilvl", {Kind::ListLevelNumber}},
    {"listtext", {Kind::ListText}},
    {"pntext", {Kind::ListText}},
    // Groups whose text is the document's, starred or not.
    {"field", {Kind::Known}},
    {"fldrslt", {Kind::Known}},
    // Destinations that carry no text of the document.
    {"stylesheet", {Kind::Skip}},
    {"info", {Kind::Skip}},
    {"pict", {Kind::Skip}},
    {"object", {Kind::Skip}},
    {"header", {Kind::Skip}},
    {"headerl", {Kind::Skip}},
    {"headerr", {Kind::Skip}},
    {"headerf", {Kind::Skip}},
    {"footer", {Kind::Skip}},
    {"footerl", {Kind::Skip}},
    {"footerr", {Kind::Skip}},
    {"footerf", {Kind::Skip}},
    {"footnote", {Kind::Skip}},
    {"annotation", {Kind::Skip}},
    {"fldinst", {Kind::Skip}},
    {"revtbl", {Kind::Skip}},
    {"rsidtbl", {Kind::Skip}},
    {"xmlnstbl", {Kind::Skip}},
    {"filetbl", {Kind::Skip}},
    {"themedata", {Kind::Skip}},
    {"colorschememapping", {Kind::Skip}},
    {"latentstyles", {Kind::Skip}},
    {"datastore", {Kind::Skip}},
    {"pgdsctbl", {Kind::Skip}},
    {"generator", {Kind::Skip}},
    {"userprops", {Kind::Skip}},
    {"docvar", {Kind::Skip}},
    {"template", {Kind::Skip}},
    {"background", {Kind::Skip}},
    {"shpinst", {Kind::Skip}},
    {"nonshppict", {Kind::Skip}},
    {"objdata", {Kind::Skip}},
    {"txe", {Kind::Skip}},
    {"xe", {Kind::Skip}},
    {"tc", {Kind::Skip}},
    {"private", {Kind::Skip}},
    {"bkmkstart", {Kind::Skip}},
    {"bkmkend", {Kind::Skip}},
    {"pn", {Kind::Skip}},
    {"author", {Kind::Skip}},
    {"operator", {Kind::Skip}},
    {"title", {Kind::Skip}},
    {"subject", {Kind::Skip}},
    {"keywords", {Kind::Skip}},
    {"comment", {Kind::Skip}},
    {"doccomm", {Kind::Skip}},
    {"company", {Kind::Skip}},
    {"category", {Kind::Skip}},
    {"manager", {Kind::Skip}},
    {"hlinkbase", {Kind::Skip}},
    {"nonesttables", {Kind::Skip}},
    {"nesttableprops", {Kind::Skip}},
    {"listname", {Kind::Skip}},
    {"listpicture", {Kind::Skip}},
    {"lfolevel", {Kind::Skip}},
    {"mmathPr", {Kind::Skip}},
    {"pnseclvl", {Kind::Skip}},
    {"pntxta", {Kind::Skip}},
    {"pntxtb", {Kind::Skip}},
    {"ftnsep", {Kind::Skip}},
    {"ftnsepc", {Kind::Skip}},
    {"ftncn", {Kind::Skip}},
    {"aftnsep", {Kind::Skip}},
    {"aftnsepc", {Kind::Skip}},
    {"aftncn", {Kind::Skip}},
    {"wgrffmtfilter", {Kind::Skip}},
    {"defchp", {Kind::Skip}},
    {"defpap", {Kind::Skip}},
    {"passwordhash", {Kind::Skip}},
    {"protusertbl", {Kind::Skip}},
    {"atnid", {Kind::Skip}},
    {"atnauthor", {Kind::Skip}},
    {"atnref", {Kind::Skip}},
    {"atndate", {Kind::Skip}},
    {"atnicn", {Kind::Skip}},
    {"atrfstart", {Kind::Skip}},
    {"atrfend", {Kind::Skip}},
    {"datafield", {Kind::Skip}},
    {"formfield", {Kind::Skip}},
    {"shp", {Kind::Skip}},
    {"do", {Kind::Skip}},
    {"fchars", {Kind::Skip}},
    {"lchars", {Kind::Skip}},
    {"xmlopen", {Kind::Skip}},
    {"xmlclose", {Kind::Skip}},
    {"xmlattrname", {Kind::Skip}},
    {"xmlattrvalue", {Kind::Skip}},
    {"htmltag", {Kind::Skip}},
    {"mhtmltag", {Kind::Skip}},
    {"fontemb", {Kind::Skip}},
    {"fontfile", {Kind::Skip}},
    {"falt", {Kind::Skip}},
    {"panose", {Kind::Skip}},
    {"fname", {Kind::Skip}},
    {"sp", {Kind::Skip}},
    {"sn", {Kind::Skip}},
    {"sv", {Kind::Skip}},
    {"shptxt", {Kind::Skip}},
    {"shprslt", {Kind::Skip}},
};

// The full lookup, which knows every word in kWords. find goes through it for whatever its
// shortcuts do not cover, and to set up the shortcuts themselves.
const Info *findHashed(std::string_view name)
{
    // Built on the first call and only read afterwards; the language makes sure that concurrent
    // first calls build it once.
    static const std::unordered_map<std::string_view, const Info *> table = [] {
        std::unordered_map<std::string_view, const Info *> t;
        // Makes room for all rows at once, so the table is not rehashed while it fills.
        t.reserve(std::size(kWords));
        // The loop must take each row by reference: the address stored below has to point into
        // kWords, and that of a loop copy would dangle. Should a name appear twice, emplace keeps
        // the first row and ignores the later one.
        for (const Entry &e : kWords)
            t.emplace(e.name, &e.info);
        return t;
    }();
    // Keys are hashed and compared by their characters, not their addresses, so a view into the
    // middle of the markup finds its word without being copied or ended by a null.
    const auto it = table.find(name);
    // An unknown word gives null, which callers must test before they use the result.
    return it == table.end() ? nullptr : it->second;
}

} // namespace

// The words a coloured script's markup is made of skip the hash: reading 17 MB of such
// markup takes 117 ms so against 140 ms through the hash alone.
const Info *find(std::string_view name)
{
    // Looked up once, on the first call, which also builds the hash table. They are the same
    // pointers findHashed returns, so a word gives the same answer by either path. Should one of
    // these words leave kWords, its pointer would be null, the answer for any unknown word.
    static const Info *const cf = findHashed("cf"), *const par = findHashed("par"),
                             *const tab = findHashed("tab"), *const f = findHashed("f"),
                             *const fs = findHashed("fs"), *const u = findHashed("u");
    // The length picks the few words worth comparing, so a long name goes to the hash after a
    // single test. A word added to the shortcuts must stand under its own length, or it is never
    // matched there.
    switch (name.size()) {
    case 1:
        // One character settles it, and the length of 1 makes reading it valid. Others, such as b,
        // i and v, go on to the hash.
        return name[0] == 'f' ? f : name[0] == 'u' ? u : findHashed(name);
    case 2:
        // Words such as ul, uc and ls cost two short comparisons before the hash.
        return name == "cf" ? cf : name == "fs" ? fs : findHashed(name);
    case 3:
        // Here too a miss is no answer yet: row and bin are found by the hash.
        return name == "par" ? par : name == "tab" ? tab : findHashed(name);
    // Takes the empty name as well, which matches no row and so gives null.
    default:
        return findHashed(name);
    }
}

} // namespace RtfControlWords
