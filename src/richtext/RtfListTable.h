// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/RtfByteDecoder.h"

#include <QHash>
#include <QString>

#include <array>
#include <vector>

// The lists a document defines (\listtable, \listoverridetable) and the label each list
// paragraph gets: the level's text (\leveltext) with its numbers (\levelnumbers) in their
// styles (\levelnfc), counted through the document. Bounded in size whatever the markup.
class RtfListTable
{
public:
    static constexpr int kLevels = 9;

    void beginList();
    void setListId(int id);
    void endList();

    void beginLevel();
    void setNumberStyle(int style);
    void setStartAt(int start);
    void setFollow(int follow);
    void setLevelFont(int font);
    int levelFont() const { return m_level.font; }
    // A unit of \leveltext: a byte as written in \'hh or literally, or a character (\uN).
    void addTextByte(unsigned char byte);
    void addTextCharacter(char16_t c);
    void addNumberPosition(unsigned char position);
    // The level ends; its bytes are in codePage (RtfCodePage's numbers).
    void endLevel(int codePage);

    void beginOverride();
    void setOverrideListId(int id);
    void setOverrideNumber(int number);
    void endOverride();

    // True when the table says what paragraphs of list override ls at level show.
    bool defines(int ls, int level) const;
    // The label of the next paragraph of that list and level, indented by its level and
    // followed by what the level puts after it (a tab, a space or nothing).
    QString nextLabel(int ls, int level);

private:
    struct Level
    {
        int style = 0; // \levelnfc: 0 decimal, 23 bullet, 255 none, ...
        int startAt = 1;
        int follow = 0;
        int font = -1;
        struct Unit
        {
            char16_t value;
            bool byte; // as written in \'hh or literally, not yet a character
        };
        std::vector<Unit> text;
        std::vector<unsigned char> numbers;
        // Settled at the end of the level: the text between the numbers, and the level
        // each number counts.
        QStringList parts;
        std::vector<int> numberLevels;
    };
    struct List
    {
        int id = 0;
        std::vector<Level> levels;
    };
    struct Counters
    {
        std::array<int, kLevels> value{};
        std::array<bool, kLevels> started{};
    };
    const List *listOf(int ls) const;
    static QString number(int value, int style);

    std::vector<List> m_lists;
    QHash<int, size_t> m_listOfId; // \listid to its entry in m_lists
    List m_list;
    Level m_level;
    bool m_inList = false;
    bool m_inLevel = false;
    QHash<int, int> m_overrides; // \ls to \listid
    int m_overrideId = 0, m_overrideNumber = 0;
    QHash<int, Counters> m_counters;
    RtfByteDecoder m_decoder;
};
