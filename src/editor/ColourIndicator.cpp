// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ColourIndicator.h"

#include "editor/ScintillaCalls.h"
#include "editor/TypedStyle.h"

#include <utility>

namespace {
// The first of the indicators Scintilla leaves to its container.
constexpr int kIndicator = QsciScintillaBase::INDIC_CONTAINER;
// A value of 0 means no indicator, so black needs the bit that marks a value as set.
constexpr int kValueBit = QsciScintillaBase::SC_INDICVALUEBIT;
// SC_INDICFLAG_VALUEFORE: the range's value is its text colour (QScintilla's header spells
// the name SC_INDICFLAG_VALUEBEFORE).
constexpr int kValueIsForeground = 1;
} // namespace

ColourIndicator::ColourIndicator(QsciScintillaBase &editor)
    : m_editor(&editor)
{
    sci::indicatorSetStyle(*m_editor, kIndicator, QsciScintillaBase::INDIC_TEXTFORE);
    sci::indicatorSetFlags(*m_editor, kIndicator, kValueIsForeground);
}

void ColourIndicator::reset()
{
    m_inUse = false;
    m_lookOf.clear();
    m_extraLooks.clear();
}

void ColourIndicator::paint(int pos, int n, ColourValue colour)
{
    if (n <= 0)
        return;
    m_inUse = true;
    sci::indicatorFill(*m_editor, kIndicator, pos, n, int(colour & 0xffffff) | kValueBit);
}

void ColourIndicator::clear(int pos, int n)
{
    if (m_inUse && n > 0)
        sci::indicatorClear(*m_editor, kIndicator, pos, n);
}

bool ColourIndicator::show(int pos, int n, const std::vector<ColourRun> &runs)
{
    if (runs.empty() && !m_inUse)
        return false;
    // Inserted text may have joined a neighbour's range.
    clear(pos, n);
    for (const ColourRun &run : runs)
        paint(pos + run.start, run.n, run.colour);
    return m_inUse;
}

std::optional<ColourValue> ColourIndicator::colourAt(int pos) const
{
    if (!m_inUse)
        return std::nullopt;
    const int value = sci::indicatorValueAt(*m_editor, kIndicator, pos);
    if (value == 0)
        return std::nullopt;
    return ColourValue(value & 0xffffff);
}

void ColourIndicator::forEachRun(
    int from, int to, const std::function<void(int, int, std::optional<ColourValue>)> &visit) const
{
    if (!m_inUse) {
        if (from < to)
            visit(from, to, std::nullopt);
        return;
    }
    for (int pos = from; pos < to;) {
        int end = sci::indicatorEnd(*m_editor, kIndicator, pos);
        // At the end of the text Scintilla gives 0 (or pos itself); the run goes to the end.
        if (end <= pos || end > to)
            end = to;
        visit(pos, end, colourAt(pos));
        pos = end;
    }
}

int ColourIndicator::lookOf(int style, ColourValue colour, const CharFormat &styleFormat,
                            int firstLook)
{
    const quint64 key = (quint64(quint32(style)) << 32) | quint32(colour);
    if (auto it = m_lookOf.constFind(key); it != m_lookOf.constEnd())
        return firstLook + it.value();
    CharFormat look = styleFormat;
    look.colour = colour;
    m_extraLooks.append(look);
    m_lookOf.insert(key, int(m_extraLooks.size() - 1));
    return firstLook + int(m_extraLooks.size() - 1);
}

std::optional<ColourValue> ColourIndicator::insertionColour(int bytePos, int textLength,
                                                            const TypedStyle &typed) const
{
    if (typed.at(bytePos) >= 0)
        return typed.colourAt(bytePos);
    if (bytePos > 0)
        return colourAt(bytePos - 1);
    return bytePos < textLength ? colourAt(bytePos) : std::nullopt;
}

bool ColourIndicator::inserting(int pos, int n, std::optional<ColourValue> colour)
{
    m_afterInsert = m_inUse || colour;
    m_insertPos = pos;
    m_insertLength = n;
    m_insertColour = colour;
    return m_afterInsert;
}

void ColourIndicator::inserted(int pos, int n)
{
    if (std::exchange(m_afterInsert, false) && pos == m_insertPos && n == m_insertLength) {
        clear(pos, n);
        if (m_insertColour)
            paint(pos, n, *m_insertColour);
    }
}
