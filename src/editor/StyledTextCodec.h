// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ColourIndicator.h"
#include "richtext/CharFormat.h"

#include <QByteArray>
#include <QList>

#include <vector>

class QsciScintillaBase;
class StyleGate;
class StyleTable;
struct StyledText;

// Styled text to and from the document's bytes and styles: out as text with a look for
// each character (a style's look, or one shown in a colour over it), in as bytes with a
// style each and the colours no style carries.
class StyledTextCodec
{
public:
    StyledTextCodec(const QsciScintillaBase &editor, StyleTable &styles, StyleGate &gate,
                    ColourIndicator &colours);

    // The text and spans of the bytes [start, end), without the looks; with them.
    StyledText styledBytes(int start, int end);
    StyledText styledText(int start, int end);
    // Every look the characters of [start, end) show, numbered as styledBytes numbers
    // them: a style's own look by its number, one shown in another colour after them.
    QList<CharFormat> looksFor(int start, int end);

    // The bytes of content, and a style for each: styleOf holds the style of each look
    // (format number), -1 for looks without one yet; those that content uses are handed
    // out together.
    // Where a look's colour has no style of its own, *colours gets the run.
    void encode(const StyledText &content, std::vector<int> &styleOf, QByteArray *bytes,
                std::vector<char> *styles, std::vector<ColourRun> *colours);

private:
    // A look per style number, then those shown in colours of their own so far.
    QList<CharFormat> looks() const;

    const QsciScintillaBase &m_editor;
    StyleTable &m_styles;
    StyleGate &m_gate;
    ColourIndicator &m_colours;
};
