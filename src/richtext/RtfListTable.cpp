// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfListTable.h"

#include "richtext/RtfCodePage.h"
#include "richtext/RtfSymbolFont.h"

#include <algorithm>

namespace {

// Input past these limits is dropped without an error: whole lists, new override numbers and units
// of level text. A label past its limit is cut short.
constexpr size_t kMaxLists = 1024;
constexpr qsizetype kMaxOverrides = 1024;
constexpr size_t kMaxLevelText = 64;
constexpr qsizetype kMaxLabel = 40;
constexpr int kBullet = 23; // \levelnfc of a bullet level

// Works greedily from the largest step down; the subtractive pairs are steps of their own, so 1994
// gives m, cm, xc, iv. The size check ends the loop for huge values, whose numeral then comes out
// cut off.
QString roman(int n, bool upper)
{
    static const struct
    {
        int value;
        const char *digits;
    } steps[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                 {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                 {5, "v"},    {4, "iv"},   {1, "i"}};
    QString out;
    for (const auto &s : steps)
        while (n >= s.value && out.size() < 32) {
            out += QLatin1StringView(s.digits);
            n -= s.value;
        }
    return upper ? out.toUpper() : out;
}

// Needs n of at least 1, which number() ensures. For 28 the letter is 27 % 26 = 1, b, and the
// count is 1 + 27 / 26 = 2, giving bb; the count stops at 32.
QString letters(int n, bool upper)
{
    // a to z, then aa, bb and so on, as word processors count.
    const QChar letter(char16_t((upper ? 'A' : 'a') + (n - 1) % 26));
    return QString(std::min(1 + (n - 1) / 26, 32), letter);
}

} // namespace

void RtfListTable::beginList()
{
    m_list = List{};
    m_inList = true;
}

void RtfListTable::setListId(int id)
{
    if (m_inList)
        m_list.id = id;
}

void RtfListTable::endList()
{
    if (m_inList && m_lists.size() < kMaxLists) {
        // The index is taken before the push, so it is that of the list about to be added. A
        // repeated id points to the later list from then on.
        m_listOfId.insert(m_list.id, m_lists.size());
        m_lists.push_back(std::move(m_list));
    }
    m_list = List{};
    m_inList = false;
}

void RtfListTable::beginLevel()
{
    // A level begun outside a list still collects its values, but endLevel() then ignores it.
    m_level = Level{};
    m_inLevel = m_inList;
}

void RtfListTable::setNumberStyle(int style)
{
    m_level.style = style;
}

void RtfListTable::setStartAt(int start)
{
    m_level.startAt = start;
}

void RtfListTable::setFollow(int follow)
{
    m_level.follow = follow;
}

void RtfListTable::setLevelFont(int font)
{
    m_level.font = font;
}

void RtfListTable::addTextByte(unsigned char byte)
{
    // Bytes are kept undecoded, because the code page is only given to endLevel().
    if (m_level.text.size() < kMaxLevelText)
        m_level.text.push_back(Level::Unit{byte, true});
}

void RtfListTable::addTextCharacter(char16_t c)
{
    if (m_level.text.size() < kMaxLevelText)
        m_level.text.push_back(Level::Unit{c, false});
}

void RtfListTable::addNumberPosition(unsigned char position)
{
    if (m_level.numbers.size() < kMaxLevelText)
        m_level.numbers.push_back(position);
}

void RtfListTable::endLevel(int codePage)
{
    // Beyond this point a level belongs to an open list, and a second call without beginLevel()
    // does nothing.
    if (!m_inLevel)
        return;
    m_inLevel = false;
    Level &level = m_level;
    const std::vector<Level::Unit> &text = level.text;
    // The first unit is the length of the text; a semicolon may end it.
    size_t length = text.empty() ? 0 : size_t(text[0].value & 0xff);
    // A count larger than the text is cut to the units present, so the loop below stays in range.
    // Units 2, 0, '.', ';' with number position 1 give length 2: the parts are an empty string and
    // ".", the number counts level 0, and the semicolon is left out.
    length = std::min(length, text.empty() ? 0 : text.size() - 1);
    std::vector<bool> isNumber(length + 1, false);
    for (const unsigned char p : level.numbers)
        if (p >= 1 && p <= length)
            isNumber[p] = true;
    m_decoder.setCodePage(codePage != 0 ? codePage : RtfCodePage::kDefault);
    QString part;
    for (size_t i = 1; i <= length; ++i) {
        const char16_t unit = text[i].value;
        const bool byte = text[i].byte;
        const unsigned char value = static_cast<unsigned char>(unit & 0xff);
        if (isNumber[i]) {
            // A character begun but not completed is closed here, so that it can't join with bytes
            // after the number.
            if (m_decoder.pending())
                part += m_decoder.finish();
            level.parts.append(part);
            part.clear();
            // Clamped to 0 to 8, since nextLabel() indexes the counters with it.
            level.numberLevels.push_back(std::min<int>(byte ? value : unit, kLevels - 1));
        } else if (byte) {
            if (value >= 0x20 || m_decoder.pending())
                part += m_decoder.decode(value);
        } else if (codePage == RtfCodePage::kSymbol && unit >= 0xF020 && unit <= 0xF0FF) {
            part += QChar(RtfSymbolFont::character(static_cast<unsigned char>(unit - 0xF000)));
        } else if (unit >= 0x20 || unit == '\t') {
            part += QChar(unit);
        }
    }
    if (m_decoder.pending())
        part += m_decoder.finish();
    // Added even when empty, so there is one more part than there are numbers.
    level.parts.append(part);
    // A level's index is its order of arrival in the list; those after the ninth are dropped.
    if (m_list.levels.size() < size_t(kLevels))
        m_list.levels.push_back(std::move(level));
    level = Level{};
}

void RtfListTable::beginOverride()
{
    m_overrideId = m_overrideNumber = 0;
}

void RtfListTable::setOverrideListId(int id)
{
    m_overrideId = id;
}

void RtfListTable::setOverrideNumber(int number)
{
    m_overrideNumber = number;
}

void RtfListTable::endOverride()
{
    // Override numbers start at 1. When the table is full, a number already in it can still be
    // given another list.
    if (m_overrideNumber > 0 &&
        (m_overrides.size() < kMaxOverrides || m_overrides.contains(m_overrideNumber)))
        m_overrides.insert(m_overrideNumber, m_overrideId);
}

// Goes from override number to list id to index. The pointer is into a vector, so it holds only
// until another list is added.
const RtfListTable::List *RtfListTable::listOf(int ls) const
{
    const auto id = m_overrides.constFind(ls);
    if (id == m_overrides.constEnd())
        return nullptr;
    const auto list = m_listOfId.constFind(id.value());
    return list != m_listOfId.constEnd() ? &m_lists[list.value()] : nullptr;
}

bool RtfListTable::defines(int ls, int level) const
{
    const List *list = listOf(ls);
    return list && level >= 0 && size_t(level) < list->levels.size();
}

QString RtfListTable::number(int value, int style)
{
    // Roman numerals and letters have no form for zero or below, so these show as decimal; styles
    // 23 and 255 go on to show nothing.
    if (value <= 0 && style != 23 && style != 255)
        return QString::number(value);
    switch (style) {
    case 1:
        return roman(value, true);
    case 2:
        return roman(value, false);
    case 3:
        return letters(value, true);
    case 4:
        return letters(value, false);
    case 5: {
        const int tens = value % 100, ones = value % 10;
        // The teens are tested first: 112 gives th, while 122 gives nd.
        const char *suffix = tens >= 11 && tens <= 13 ? "th"
                             : ones == 1              ? "st"
                             : ones == 2              ? "nd"
                             : ones == 3              ? "rd"
                                                      : "th";
        return QString::number(value) + QLatin1StringView(suffix);
    }
    case 22:
        return value < 10 ? u'0' + QString::number(value) : QString::number(value);
    case 23:
    case 255:
        return QString();
    default:
        return QString::number(value);
    }
}

QString RtfListTable::nextLabel(int ls, int level)
{
    const List *list = listOf(ls);
    // Checked before the counters are touched, so an undefined override or level creates none.
    // Counters are kept by override number, so two overrides of one list count separately.
    if (!list || level < 0 || size_t(level) >= list->levels.size())
        return QString();
    // Counting: this level goes on, the levels below it start again.
    Counters &counters = m_counters[ls];
    const Level &own = list->levels[size_t(level)];
    // The first paragraph shows the start value itself, later ones add one: a start of 3 gives 3,
    // 4, 5. The cap before adding keeps the int from overflowing.
    if (counters.started[size_t(level)])
        counters.value[size_t(level)] = std::min(counters.value[size_t(level)], 1 << 30) + 1;
    else
        counters.value[size_t(level)] = std::max(own.startAt, 0);
    counters.started[size_t(level)] = true;
    for (size_t deeper = size_t(level) + 1; deeper < size_t(kLevels); ++deeper)
        counters.started[deeper] = false;

    QString label(level, u'\t');
    if (own.style == kBullet && !own.numberLevels.empty()) {
        // A bullet level shows a bullet even where its text was made for numbers (TextEdit
        // writes a number placeholder beside its marker).
        label += QChar(0x2022);
    } else {
        for (qsizetype i = 0; i < own.parts.size(); ++i) {
            label += own.parts[i];
            if (size_t(i) < own.numberLevels.size()) {
                // The number may belong to another level: with numbers for levels 0 and 1, a label
                // such as 1.2 takes its 1 from the outer counter.
                const size_t counted = size_t(own.numberLevels[size_t(i)]);
                const int style = counted < list->levels.size() ? list->levels[counted].style : 0;
                const int start = counted < list->levels.size() ? list->levels[counted].startAt : 1;
                // A level not yet started shows its start value but isn't marked as started, so
                // its own first paragraph still begins there.
                label +=
                    number(counters.started[counted] ? counters.value[counted] : std::max(start, 0),
                           style);
            }
        }
    }
    // No real label is longer; a made-up one must not multiply a short paragraph mark.
    if (label.size() > kMaxLabel) {
        label.truncate(kMaxLabel);
        // The cut may fall inside a surrogate pair; the half left over is removed.
        if (label.back().isHighSurrogate())
            label.chop(1);
    }
    // Added after the cut, so even a shortened label keeps its separator. Values other than 0 and
    // 1 add nothing.
    if (own.follow == 0)
        label += u'\t';
    else if (own.follow == 1)
        label += u' ';
    return label;
}
