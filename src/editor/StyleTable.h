// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QsciScintillaBase;

// Every character's look (colour, font, size, bold, italic, underline) lives in a
// Scintilla style; this table hands out style numbers for looks and keeps the editor's
// style definitions in step. Style 0 is the plain look.
//
// There are only so many styles. When they run out, the styles no character uses any
// more are taken back; when that is not enough, looks are merged: a size, then a font,
// then bold, italic and underline give way, never the colour.
class StyleTable
{
public:
    static constexpr int kStyleCount = 256;
    // Marks in used every style the document's characters (and anything waiting to be
    // written into it) hold.
    using UsageScan = std::function<void(std::vector<bool> &used)>;

    explicit StyleTable(QsciScintillaBase &editor);

    // The style showing format, allocated on first use.
    int styleFor(const CharFormat &format);
    // Styles for several looks at once, for text about to be inserted in all of them: when
    // the styles left cannot show every look, the looks are merged among themselves.
    std::vector<int> stylesFor(const QList<CharFormat> &formats);
    const CharFormat &format(int style) const { return m_formats[size_t(style)]; }
    const std::vector<CharFormat> &formats() const { return m_formats; }

    void setUsageScan(UsageScan scan) { m_scan = std::move(scan); }
    // Told when a style's definition changes: Scintilla then lays out every line again.
    void setLooksChanged(std::function<void()> changed) { m_looksChanged = std::move(changed); }

    ColourValue background() const { return m_background; }
    // Paints every style's background, so the whole editor takes the colour.
    void setBackground(ColourValue colour);

private:
    void define(int style, const CharFormat &format);
    int freeCount() const;
    int allocate(const CharFormat &format);
    // Takes back the styles no character uses; at most once while an event is handled.
    void reclaim();
    // The allocated style closest to format at merge level (0 exact, 1 any size, 2 any font
    // too, 3 any face), or -1.
    int closest(const CharFormat &format, int level) const;
    void handOut(int style);

    QsciScintillaBase &m_editor;
    std::vector<CharFormat> m_formats; // by style number
    std::vector<bool> m_allocated;
    // Handed out while the current event is handled: possibly not yet in the document.
    std::vector<bool> m_handedOut;
    bool m_resetQueued = false;
    bool m_reclaimedThisEvent = false;
    QHash<CharFormat, int> m_styleOfKey;
    UsageScan m_scan;
    ColourValue m_background = 0xffffff;
    std::function<void()> m_looksChanged;
};
