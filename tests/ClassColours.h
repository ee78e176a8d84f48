// SPDX-License-Identifier: GPL-3.0-or-later
// A colour table with a distinct colour per class, for the tests that check what colour a
// character gets: punctuation class N (1 to 15) has the colour N, every other character
// kOther.
#pragma once

#include "colouring/CharacterColouring.h"
#include "editor/RichTextBox.h"
#include "richtext/ColourValue.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace classcolours {

const QStringList kTable = {"free text", "&H000001&", "&H000002&", "&H000003&", "&H000004&",
                            "&H000005&", "&H000006&", "&H000007&", "&H000008&", "&H000009&",
                            "&H00000A&", "&H00000B&", "&H00000C&", "&H00000D&", "&H00000E&",
                            "&H00000F&", "&HE0E0E0&", "more text", "&H302010&"};
constexpr ColourValue kOther = 0xE0E0E0;

inline ColourValue classColour(QChar c)
{
    const int index = QStringLiteral("/;():{}[]=+-%$!").indexOf(c);
    return index < 0 ? kOther : ColourValue(index + 1);
}

// The colour of each character of the editor's text, in hex, space-separated.
inline QString colourDump(const RichTextBox &editor)
{
    QStringList parts;
    for (int i = 0; i < editor.textLength(); ++i)
        parts << QString::number(editor.colourAt(i), 16);
    return parts.join(u' ');
}

// What colourDump gives when every character of text is in its class colour.
inline QString classDump(const QString &text)
{
    QStringList parts;
    for (QChar c : text)
        parts << QString::number(classColour(c), 16);
    return parts.join(u' ');
}

// For the editor holding text from its start: the colour of each character in hex, and what
// they are in their class colours. The second half of a surrogate pair is no place of its
// own.
inline QStringList coloursOf(const RichTextBox &editor, const QString &text)
{
    QStringList parts;
    for (int i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate())
            parts << QString::number(editor.colourAt(i), 16);
    return parts;
}
inline QStringList classColoursOf(const QString &text)
{
    QStringList parts;
    for (QChar c : text)
        if (!c.isLowSurrogate())
            parts << QString::number(classColour(c), 16);
    return parts;
}

// Colours what is typed into editor as a document window does; each key code is noted in
// codes, when given.
inline void colourKeysAsTyped(RichTextBox &editor, QList<quint16> *codes = nullptr)
{
    QObject::connect(&editor, &RichTextBox::KeyPress, &editor, [&editor, codes](quint16 code) {
        if (codes)
            *codes << code;
        colourTypedKey(editor, code);
    });
}

} // namespace classcolours
