// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The control words the reader acts on, and what each one means to it. Every other word
// is passed over (or, after \*, the group it starts).
namespace RtfControlWords {

enum class Kind : unsigned char {
    Par,
    Line,
    Break, // a section, page or column break: the paragraph ends
    Row,
    Tab,
    Cell,
    Char,
    U,
    Uc,
    Bin,
    Plain,
    Pard,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Hidden,
    FontSize,
    Font,
    Colour,
    AnsiCpg,
    DocumentCodePage,
    Charset,
    FontCodePage,
    DefaultFont,
    FontTable,
    ColourTable,
    Red,
    Green,
    Blue,
    ListTable,
    List,
    ListLevel,
    LevelText,
    LevelNumbers,
    LevelNumberStyle,
    LevelStartAt,
    LevelFollow,
    ListId,
    ListOverrideTable,
    ListOverride,
    ListOverrideNumber, // \ls: in an override its number, in text the paragraph's list
    ListLevelNumber,    // \ilvl
    ListText,           // \listtext, \pntext: a label for readers without the list table
    Known,              // a group whose text is the document's
    Skip,               // a destination that carries no text of the document
};

struct Info
{
    Kind kind;
    char16_t character = 0; // for Char
    int codePage = 0;       // for DocumentCodePage
};

// The word's meaning, or nullptr for a word the reader passes over.
const Info *find(std::string_view name);

} // namespace RtfControlWords
