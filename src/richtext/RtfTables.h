// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/RtfColourTable.h"
#include "richtext/RtfControlWords.h"
#include "richtext/RtfDestination.h"
#include "richtext/RtfFontTable.h"
#include "richtext/RtfListTable.h"

#include <QString>

// The tables a document defines (fonts, colours, lists and their overrides), built from the
// control words of their destinations. The text inside them (font names, colour and level
// text) is the reader's to decode; it hands it to the tables themselves.
class RtfTables
{
public:
    explicit RtfTables(const QString &baseFont)
        : m_fonts(baseFont)
    {
    }

    // What a word of the tables asks of the group it comes in.
    struct Step
    {
        RtfDestination enter = RtfDestination::Text; // the table the group becomes, if any
        bool skip = false;    // the group is no table this reader knows at that place
        bool changed = false; // a table changed: looks made of it so far may be stale
    };
    // in is the group's destination; canEnter is false for a group that shares its
    // parent's state, which a table word must not change.
    Step word(RtfControlWords::Kind kind, long long param, RtfDestination in, bool canEnter);
    // A group of destination ending closes inside one of parent; a list level's bytes are
    // in levelCodePage.
    void endGroup(RtfDestination ending, RtfDestination parent, int levelCodePage);

    RtfFontTable &fonts() { return m_fonts; }
    const RtfFontTable &fonts() const { return m_fonts; }
    RtfColourTable &colours() { return m_colours; }
    const RtfColourTable &colours() const { return m_colours; }
    RtfListTable &lists() { return m_lists; }
    const RtfListTable &lists() const { return m_lists; }

private:
    RtfFontTable m_fonts;
    RtfColourTable m_colours;
    RtfListTable m_lists;
};
