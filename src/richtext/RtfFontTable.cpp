// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfFontTable.h"

#include "richtext/RtfCodePage.h"

namespace {

constexpr qsizetype kMaxFonts = 1 << 12;
constexpr qsizetype kMaxFontName = 256;

// Picture fonts whose glyphs Windows keeps in the private use area.
bool isDingbatFont(const QString &name)
{
    for (const char *prefix : {"wingdings", "webdings", "zapf dingbats", "zapfdingbats", "marlett",
                               "dingbats", "monotype sorts"})
        if (name.startsWith(QLatin1StringView(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

RtfFontTable::RtfFontTable(const QString &baseFont)
{
    m_names.append(baseFont);
}

RtfFontTable::Entry *RtfFontTable::entry(int number)
{
    if (number < 0)
        return nullptr;
    const auto known = m_entries.find(number);
    if (known != m_entries.end())
        return &known.value();
    if (m_entries.size() >= kMaxFonts)
        return nullptr;
    return &m_entries.insert(number, Entry{}).value();
}

void RtfFontTable::settle(Entry &e, const QString &name)
{
    // Symbol's bytes are its own glyph numbers whatever charset it claims; the other
    // picture fonts of charset 2 keep theirs in the private use area.
    const bool symbolName = name.compare(u"Symbol", Qt::CaseInsensitive) == 0;
    e.page = e.cpg != 0 ? e.cpg : e.charsetPage;
    if (symbolName || e.page == RtfCodePage::kSymbol)
        e.page = !symbolName && isDingbatFont(name) ? RtfCodePage::kDingbats : RtfCodePage::kSymbol;
}

void RtfFontTable::begin(int number)
{
    m_pending.clear();
    m_current = number;
}

void RtfFontTable::addToName(char16_t c)
{
    // No font is named with control characters; dropped, as escaped ones are.
    if (c >= 0x20 && m_pending.size() < kMaxFontName)
        m_pending.append(QChar(c));
}

bool RtfFontTable::hasName() const
{
    return !m_pending.trimmed().isEmpty();
}

bool RtfFontTable::commit()
{
    const QString name = m_pending.trimmed();
    m_pending.clear();
    if (name.isEmpty() || m_current < 0)
        return false;
    Entry *e = entry(m_current);
    if (!e || (e->name != 0 && m_names[e->name] == name))
        return false;
    if (m_names.size() >= 2 * kMaxFonts)
        return false;
    // Each definition gets a name entry of its own, so a font defined twice never changes
    // a look already made.
    m_names.append(name);
    e->name = int(m_names.size()) - 1;
    settle(*e, name);
    return true;
}

void RtfFontTable::setCharset(int charset)
{
    if (Entry *e = entry(m_current)) {
        e->charsetPage = RtfCodePage::ofCharset(charset);
        settle(*e, e->name != 0 ? m_names[e->name] : QString());
    }
}

void RtfFontTable::setCodePage(int codePage)
{
    if (Entry *e = entry(m_current)) {
        e->cpg = codePage;
        settle(*e, e->name != 0 ? m_names[e->name] : QString());
    }
}

QString RtfFontTable::name(int number) const
{
    const auto known = m_entries.constFind(number);
    return m_names[known != m_entries.constEnd() ? known->name : 0];
}

int RtfFontTable::codePage(int number) const
{
    const auto known = m_entries.constFind(number);
    return known != m_entries.constEnd() ? known->page : 0;
}
