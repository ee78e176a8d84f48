// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"

#include <QHash>
#include <QString>

#include <vector>

class QsciScintillaBase;

// Every character's look (colour, font, size, bold, italic, underline) lives in a
// Scintilla style; this table hands out style numbers for looks and keeps the editor's
// style definitions in step. Style 0 is the plain look.
class StyleTable
{
public:
    static constexpr int kStyleCount = 256;

    explicit StyleTable(QsciScintillaBase &editor);

    // The style showing format, allocated on first use. When every style is taken, the
    // nearest colour already allocated stands in, preferring the same font and face.
    int styleFor(const CharFormat &format);
    const CharFormat &format(int style) const { return m_formats[size_t(style)]; }
    const std::vector<CharFormat> &formats() const { return m_formats; }

    ColourValue background() const { return m_background; }
    // Paints every style's background, so the whole editor takes the colour.
    void setBackground(ColourValue colour);

private:
    void define(int style, const CharFormat &format);

    QsciScintillaBase &m_editor;
    std::vector<CharFormat> m_formats; // by style number
    std::vector<bool> m_allocated;
    QHash<QString, int> m_styleOfKey;
    ColourValue m_background = 0xffffff;
};
