// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfTables.h"

#include <algorithm>

namespace {

using Dest = RtfDestination;
using RtfControlWords::Kind;

// Held as long long so that both it and its negation go to std::clamp with the same type as the
// parameter.
constexpr long long kIntLimit = 2147483647;

int clampInt(long long v, long long lo, long long hi)
{
    return int(std::clamp(v, lo, hi));
}

} // namespace

// Values go straight into the tables, but the group is changed only by the caller, from the Step
// returned. A word that sets a value outside its own destination is ignored; one that would open a
// table in the wrong place has its whole group skipped.
RtfTables::Step RtfTables::word(Kind kind, long long param, Dest in, bool canEnter)
{
    Step step;
    // The group becomes the table, where the table may begin.
    const auto enter = [&](Dest table, bool allowed = true) {
        if (canEnter && allowed)
            step.enter = table;
        else
            step.skip = true;
        // Callers begin an entry only on true, since a skipped group never reaches endGroup to
        // finish it.
        return !step.skip;
    };
    switch (kind) {
    case Kind::Charset:
        if (in == Dest::FontTable) {
            m_fonts.setCharset(clampInt(param, 0, 255));
            // Makes the reader drop the code page it cached for this font before it decodes more
            // of the name.
            step.changed = true;
        }
        break;
    case Kind::FontCodePage:
        if (in == Dest::FontTable && param > 0) {
            m_fonts.setCodePage(clampInt(param, 1, kIntLimit));
            step.changed = true;
        }
        break;
    case Kind::FontTable:
        enter(Dest::FontTable);
        break;
    case Kind::ColourTable:
        enter(Dest::ColourTable);
        break;
    case Kind::Red:
    case Kind::Green:
    case Kind::Blue:
        // No change is reported yet: the reader commits the colour at its semicolon and forgets
        // the looks then.
        if (in == Dest::ColourTable)
            m_colours.setComponent(kind == Kind::Red     ? RtfColourTable::Red
                                   : kind == Kind::Green ? RtfColourTable::Green
                                                         : RtfColourTable::Blue,
                                   clampInt(param, 0, 255));
        break;
    case Kind::ListTable:
        enter(Dest::ListTable);
        break;
    case Kind::List:
        // A new group copies its parent's destination, so a \list group directly inside the list
        // table still arrives here with in as ListTable.
        if (enter(Dest::List, in == Dest::ListTable))
            m_lists.beginList();
        break;
    case Kind::ListLevel:
        if (enter(Dest::ListLevel, in == Dest::List))
            m_lists.beginLevel();
        break;
    case Kind::LevelText:
        enter(Dest::LevelText, in == Dest::ListLevel);
        break;
    case Kind::LevelNumbers:
        enter(Dest::LevelNumbers, in == Dest::ListLevel);
        break;
    case Kind::LevelNumberStyle:
        if (in == Dest::ListLevel)
            m_lists.setNumberStyle(clampInt(param, 0, 255));
        break;
    case Kind::LevelStartAt:
        if (in == Dest::ListLevel)
            m_lists.setStartAt(clampInt(param, 0, 1 << 30));
        break;
    case Kind::LevelFollow:
        if (in == Dest::ListLevel)
            m_lists.setFollow(clampInt(param, 0, 2));
        break;
    case Kind::ListId:
        // The same word names a list or, in an override, refers to one. Negative ids are kept;
        // only -2147483648 moves, to -2147483647.
        if (in == Dest::List)
            m_lists.setListId(clampInt(param, -kIntLimit, kIntLimit));
        else if (in == Dest::ListOverride)
            m_lists.setOverrideListId(clampInt(param, -kIntLimit, kIntLimit));
        break;
    case Kind::ListOverrideTable:
        enter(Dest::ListOverrideTable);
        break;
    case Kind::ListOverride:
        if (enter(Dest::ListOverride, in == Dest::ListOverrideTable))
            m_lists.beginOverride();
        break;
    default:
        break;
    }
    return step;
}

void RtfTables::endGroup(Dest ending, Dest parent, int levelCodePage)
{
    // A plain group inside a list level inherits ListLevel, and its closing must not end the level
    // around it.
    if (ending == parent)
        return;
    switch (ending) {
    case Dest::ListLevel:
        m_lists.endLevel(levelCodePage);
        break;
    case Dest::List:
        m_lists.endList();
        break;
    case Dest::ListOverride:
        m_lists.endOverride();
        break;
    default:
        break;
    }
}
