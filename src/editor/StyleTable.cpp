// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StyleTable.h"

#include <Qsci/qsciscintillabase.h>

#include <climits>

namespace {

// Styles 32 to 39 are Scintilla's own (default, line numbers, brace highlight, ...).
bool isUsableStyle(int style) { return style < 32 || style > 39; }

QString formatKey(const CharFormat &f)
{
    return QStringLiteral("%1|%2|%3|%4%5%6")
        .arg(f.colour)
        .arg(f.font)
        .arg(f.pointSize)
        .arg(int(f.bold))
        .arg(int(f.italic))
        .arg(int(f.underline));
}

int colourDistance(ColourValue a, ColourValue b)
{
    const int dr = redOf(a) - redOf(b), dg = greenOf(a) - greenOf(b), db = blueOf(a) - blueOf(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace

StyleTable::StyleTable(QsciScintillaBase &editor)
    : m_editor(editor)
    , m_formats(kStyleCount)
    , m_allocated(kStyleCount, false)
{
    // SCI_STYLECLEARALL copies the default style over every other, so it comes first.
    const CharFormat plain;
    define(QsciScintillaBase::STYLE_DEFAULT, plain);
    m_editor.SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
    m_allocated[0] = true;
    m_formats[0] = plain;
    m_styleOfKey.insert(formatKey(plain), 0);
    define(0, plain);
}

void StyleTable::define(int style, const CharFormat &f)
{
    m_editor.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style, long(f.colour));
    m_editor.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, style, long(m_background));
    m_editor.SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, style, f.font.toUtf8().constData());
    m_editor.SendScintilla(QsciScintillaBase::SCI_STYLESETSIZE, style, long(f.pointSize));
    m_editor.SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, style, long(f.bold));
    m_editor.SendScintilla(QsciScintillaBase::SCI_STYLESETITALIC, style, long(f.italic));
    m_editor.SendScintilla(QsciScintillaBase::SCI_STYLESETUNDERLINE, style, long(f.underline));
}

int StyleTable::styleFor(const CharFormat &format)
{
    const QString key = formatKey(format);
    if (auto it = m_styleOfKey.constFind(key); it != m_styleOfKey.constEnd())
        return it.value();
    for (int style = 0; style < kStyleCount; ++style) {
        if (isUsableStyle(style) && !m_allocated[size_t(style)]) {
            m_allocated[size_t(style)] = true;
            m_formats[size_t(style)] = format;
            m_styleOfKey.insert(key, style);
            define(style, format);
            return style;
        }
    }
    int best = 0, bestScore = INT_MAX;
    for (int style = 0; style < kStyleCount; ++style) {
        if (!m_allocated[size_t(style)])
            continue;
        const CharFormat &f = m_formats[size_t(style)];
        CharFormat sameFace = f;
        sameFace.colour = format.colour;
        const int penalty = sameFace == format ? 0 : (1 << 20);
        const int score = penalty + colourDistance(f.colour, format.colour);
        if (score < bestScore)
            bestScore = score, best = style;
    }
    return best;
}

void StyleTable::setBackground(ColourValue colour)
{
    m_background = colour & 0xffffff;
    m_editor.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, QsciScintillaBase::STYLE_DEFAULT, long(m_background));
    for (int style = 0; style < kStyleCount; ++style)
        if (m_allocated[size_t(style)])
            m_editor.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, style, long(m_background));
}
