// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfLooks.h"

#include "richtext/RtfCodePage.h"
#include "richtext/RtfColourTable.h"
#include "richtext/RtfFontTable.h"
#include "richtext/RtfOutput.h"

#include <algorithm>

RtfLooks::RtfLooks(const CharFormat &base, const RtfFontTable &fonts, const RtfColourTable &colours,
                   RtfOutput &out)
    : m_base(base)
    , m_fonts(fonts)
    , m_colours(colours)
    , m_out(out)
{
}

int RtfLooks::number(const Key &key)
{
    Cached &cached =
        m_cache[(unsigned(key.colour) * 31u + unsigned(key.font) * 7u + unsigned(key.halfPoints)) %
                m_cache.size()];
    if (cached.number >= 0 && cached.key == key)
        return cached.number;
    cached.key = key;
    CharFormat f;
    f.colour = m_colours.colour(key.colour, m_base.colour);
    // The Symbol font's text is read as the characters its glyphs show; drawn in a font of
    // that name here they would come out blank, so they take the base font.
    f.font =
        m_fonts.codePage(key.font) == RtfCodePage::kSymbol ? m_base.font : m_fonts.name(key.font);
    f.pointSize = std::max(1, (key.halfPoints + 1) / 2);
    f.bold = key.bold;
    f.italic = key.italic;
    f.underline = key.underline;
    cached.number = m_out.lookNumber(f);
    return cached.number;
}

void RtfLooks::forget()
{
    for (Cached &c : m_cache)
        c.number = -1;
}
