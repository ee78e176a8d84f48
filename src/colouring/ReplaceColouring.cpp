// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/ReplaceColouring.h"

#include "colouring/ColourOf.h"
#include "colouring/ParseColourNumber.h"
#include "editor/RichTextBox.h"
#include "editor/TextSearch.h"

int replaceAsTyped(RichTextBox &editor, TextSearch &search, int from, int to, const QString &text)
{
    if (text.isEmpty()) {
        const int end = search.replace(from, to, text);
        search.selectQuietly(from, end);
        return end;
    }
    // Colouring the replaced text first makes the editor give its look to what is
    // inserted in its place, as with a key typed over a selection.
    search.selectQuietly(from, to);
    editor.setSelColor(ParseColourNumber(ColourOf(text.at(0).unicode())));
    const int end = search.replace(from, to, text);

    // Then each run of characters of one class in its class colour. Every byte of a
    // character past ASCII falls in the last class, as the character does.
    const QByteArray bytes = search.bytes(from, end);
    int runStart = 0;
    for (int i = 1; i <= bytes.size(); ++i) {
        const bool runEnds = i == bytes.size() || &ColourOf(uchar(bytes[i])) != &ColourOf(uchar(bytes[runStart]));
        if (!runEnds)
            continue;
        search.selectQuietly(from + runStart, from + i);
        editor.setSelColor(ParseColourNumber(ColourOf(uchar(bytes[runStart]))));
        runStart = i;
    }
    search.selectQuietly(from, end);
    return end;
}
