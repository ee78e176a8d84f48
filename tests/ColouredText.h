// SPDX-License-Identifier: GPL-3.0-or-later
// Text in three clearly different colours, for the tests that move or print colours.
#pragma once

#include "richtext/ColourValue.h"
#include "editor/RichTextBox.h"

#include <QString>

namespace colouredtext {

constexpr ColourValue kRed = 0x0000ff; // 0x00BBGGRR
constexpr ColourValue kGreen = 0x00c000;
constexpr ColourValue kBlue = 0xff0000;

// Letters red, ';' green, '(' blue; the insertion point at the start.
inline void fill(RichTextBox &editor, const QString &text)
{
    editor.setPlainContent(text);
    const QString plain = editor.Text();
    for (int i = 0; i < plain.size(); ++i) {
        editor.setSelStart(i);
        editor.setSelLength(1);
        const QChar c = plain.at(i);
        editor.setSelColor(c == u';' ? kGreen : c == u'(' ? kBlue : kRed);
    }
    editor.setSelStart(0);
}

} // namespace colouredtext
