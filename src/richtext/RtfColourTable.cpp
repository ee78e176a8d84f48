// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfColourTable.h"

#include <algorithm>

void RtfColourTable::setComponent(Component which, int value)
{
    m_rgb[which] = std::clamp(value, 0, 255);
    m_defined = true;
}

void RtfColourTable::commit()
{
    m_entries.push_back(rgbColour(m_rgb[Red], m_rgb[Green], m_rgb[Blue]) |
                        (m_defined ? kDefined : 0));
    m_rgb[Red] = m_rgb[Green] = m_rgb[Blue] = 0;
    m_defined = false;
}

ColourValue RtfColourTable::colour(long long n, ColourValue fallback) const
{
    // Entry 0 is a colour of its own unless it is empty, the usual "auto".
    if (n < 0 || n >= (long long)m_entries.size() || !(m_entries[size_t(n)] & kDefined))
        return fallback;
    return m_entries[size_t(n)] & ~kDefined;
}
