// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StyleTable.h"

#include "editor/ScintillaCalls.h"

#include <QSet>
#include <QTimer>

#include <climits>
#include <cstdlib>

namespace {

// Styles 32 to 39 are Scintilla's own (default, line numbers, brace highlight, ...).
bool isUsableStyle(int style)
{
    return style < 32 || style > 39;
}

// The look with what a merge level lets go of made equal: 1 the size, 2 the font as well,
// 3 bold, italic and underline too. The colour always stays.
CharFormat coarse(CharFormat f, int level)
{
    if (level >= 1)
        f.pointSize = 0;
    if (level >= 2)
        f.font.clear();
    if (level >= 3)
        f.bold = f.italic = f.underline = false;
    return f;
}

int colourDistance(ColourValue a, ColourValue b)
{
    const int dr = redOf(a) - redOf(b), dg = greenOf(a) - greenOf(b), db = blueOf(a) - blueOf(b);
    return dr * dr + dg * dg + db * db;
}

constexpr int kLevels = 4;

} // namespace

StyleTable::StyleTable(QsciScintillaBase &editor)
    : m_editor(editor)
    , m_formats(kStyleCount)
    , m_allocated(kStyleCount, false)
    , m_handedOut(kStyleCount, false)
{
    // SCI_STYLECLEARALL copies the default style over every other, so it comes first.
    const CharFormat plain;
    define(QsciScintillaBase::STYLE_DEFAULT, plain);
    sci::styleClearAll(m_editor);
    m_allocated[0] = true;
    m_formats[0] = plain;
    m_styleOfKey.insert(plain, 0);
    define(0, plain);
}

void StyleTable::define(int style, const CharFormat &f)
{
    sci::styleSetFore(m_editor, style, long(f.colour));
    sci::styleSetBack(m_editor, style, long(m_background));
    sci::styleSetFont(m_editor, style, f.font.toUtf8().constData());
    sci::styleSetSize(m_editor, style, f.pointSize);
    sci::styleSetBold(m_editor, style, f.bold);
    sci::styleSetItalic(m_editor, style, f.italic);
    sci::styleSetUnderline(m_editor, style, f.underline);
    if (m_looksChanged)
        m_looksChanged();
}

void StyleTable::handOut(int style)
{
    m_handedOut[size_t(style)] = true;
    if (m_resetQueued)
        return;
    // Once the event is handled, whatever was handed out is in the document.
    m_resetQueued = true;
    QTimer::singleShot(0, &m_editor, [this] {
        m_handedOut.assign(kStyleCount, false);
        m_resetQueued = false;
        m_reclaimedThisEvent = false;
    });
}

int StyleTable::freeCount() const
{
    int free = 0;
    for (int style = 0; style < kStyleCount; ++style)
        free += isUsableStyle(style) && !m_allocated[size_t(style)];
    return free;
}

int StyleTable::allocate(const CharFormat &format)
{
    for (int style = 0; style < kStyleCount; ++style) {
        if (isUsableStyle(style) && !m_allocated[size_t(style)]) {
            m_allocated[size_t(style)] = true;
            m_formats[size_t(style)] = format;
            m_styleOfKey.insert(format, style);
            define(style, format);
            return style;
        }
    }
    return -1;
}

void StyleTable::reclaim()
{
    if (!m_scan || m_reclaimedThisEvent)
        return;
    m_reclaimedThisEvent = true;
    std::vector<bool> used(kStyleCount, false);
    m_scan(used);
    used[0] = true;
    for (int style = 1; style < kStyleCount; ++style) {
        if (m_allocated[size_t(style)] && !used[size_t(style)] && !m_handedOut[size_t(style)]) {
            m_allocated[size_t(style)] = false;
            m_styleOfKey.remove(m_formats[size_t(style)]);
        }
    }
    // A reclaim frees a style at most once per event; the timer that ends it must run.
    handOut(0);
}

int StyleTable::closest(const CharFormat &format, int level) const
{
    const CharFormat wanted = coarse(format, level);
    int best = -1, bestScore = INT_MAX;
    for (int style = 0; style < kStyleCount; ++style) {
        if (!m_allocated[size_t(style)])
            continue;
        const CharFormat &f = m_formats[size_t(style)];
        if (!(coarse(f, level) == wanted))
            continue;
        const int score = (f.font != format.font) * 1000 + std::abs(f.pointSize - format.pointSize);
        if (score < bestScore)
            bestScore = score, best = style;
    }
    return best;
}

int StyleTable::styleFor(const CharFormat &format)
{
    return stylesFor(QList<CharFormat>{format}).front();
}

std::vector<int> StyleTable::stylesFor(const QList<CharFormat> &formats)
{
    std::vector<int> styles(size_t(formats.size()), -1);
    // The looks that have no style yet, once each.
    QList<CharFormat> missing;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        if (auto it = m_styleOfKey.constFind(formats[i]); it != m_styleOfKey.constEnd())
            styles[size_t(i)] = it.value();
        else if (!missing.contains(formats[i]))
            missing.append(formats[i]);
    }
    if (missing.size() > freeCount())
        reclaim();
    // The finest merge level at which the looks still without a style fit in what is free.
    int level = 0;
    for (; level < kLevels - 1; ++level) {
        QSet<CharFormat> needed;
        for (const CharFormat &f : missing) {
            if (level == 0 || closest(f, level) < 0)
                needed.insert(coarse(f, level));
        }
        if (int(needed.size()) <= freeCount())
            break;
    }
    for (qsizetype i = 0; i < formats.size(); ++i) {
        int &style = styles[size_t(i)];
        if (style < 0 && level > 0)
            style = closest(formats[i], level);
        if (style < 0)
            style = allocate(formats[i]);
        if (style < 0) {
            // More colours at once than there are styles: the style of the same look in the
            // nearest colour stands in (the editor shows the colour itself over it).
            int bestScore = INT_MAX;
            for (int s = 0; s < kStyleCount; ++s) {
                if (!m_allocated[size_t(s)])
                    continue;
                CharFormat other = m_formats[size_t(s)];
                other.colour = formats[i].colour;
                const int score = (other == formats[i] ? 0 : 1 << 20) +
                                  colourDistance(m_formats[size_t(s)].colour, formats[i].colour);
                if (score < bestScore)
                    bestScore = score, style = s;
            }
        }
        handOut(style);
    }
    return styles;
}

void StyleTable::setBackground(ColourValue colour)
{
    m_background = colour & 0xffffff;
    sci::styleSetBack(m_editor, QsciScintillaBase::STYLE_DEFAULT, long(m_background));
    for (int style = 0; style < kStyleCount; ++style)
        if (m_allocated[size_t(style)])
            sci::styleSetBack(m_editor, style, long(m_background));
    if (m_looksChanged)
        m_looksChanged();
}
