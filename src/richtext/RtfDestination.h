// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the text of a group of rich-text markup goes: the document, or one of its tables.
enum class RtfDestination : unsigned char {
    Text,
    FontTable,
    ColourTable,
    ListTable,
    List,
    ListLevel,
    LevelText,
    LevelNumbers,
    ListOverrideTable,
    ListOverride,
};
