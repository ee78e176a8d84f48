// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"
#include "richtext/ColourValue.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>
#include <vector>

class QsciScintillaBase;
class TypedStyle;

// Bytes [start, start + n) of a text being inserted that show colour over their style's.
struct ColourRun
{
    int start;
    int n;
    ColourValue colour;
};

// Scintilla has 256 styles, so a text of more colours than that cannot give each colour a
// style. An indicator drawn as the text's own colour (INDIC_TEXTFORE, with the colour as
// each range's value) gives a range any colour over whatever style it has: the style keeps
// the rest of the look. Ranges without the indicator show their style's colour.
//
// Nothing is asked of Scintilla while no range was ever given a colour, so documents
// whose colours all have styles pay nothing.
//
// Text that Scintilla inserts (typed, undone, dropped) is told of before it is in, so the
// colour it is to show waits until the notice after it.
class ColourIndicator
{
public:
    explicit ColourIndicator(QsciScintillaBase &editor);

    // A new, empty document: no range has the indicator.
    void reset();
    bool inUse() const { return m_inUse; }

    // [pos, pos + n) shows colour, or its style's colour again.
    void paint(int pos, int n, ColourValue colour);
    void clear(int pos, int n);
    // [pos, pos + n), just inserted or restyled, shows the runs (relative to pos) and
    // elsewhere its style's colour. Returns whether any range shows a colour of its own.
    bool show(int pos, int n, const std::vector<ColourRun> &runs);
    // The colour shown at pos over its style's, if any.
    std::optional<ColourValue> colourAt(int pos) const;
    // Calls visit for each run of [from, to) with its colour, if it has one.
    void forEachRun(
        int from, int to,
        const std::function<void(int start, int end, std::optional<ColourValue>)> &visit) const;

    // Looks beyond the styles' own, for readers that name each look by a number: a
    // style's look shown in another colour is look firstLook + k. Registered on first use,
    // kept for the document's life.
    int lookOf(int style, ColourValue colour, const CharFormat &styleFormat, int firstLook);
    const QList<CharFormat> &extraLooks() const { return m_extraLooks; }

    // ---- text on its way in ----
    // The colour text inserted at bytePos takes, as its style the one waiting there for
    // typed text, else that of the character before it (after it at the start) in a text
    // of textLength bytes.
    std::optional<ColourValue> insertionColour(int bytePos, int textLength,
                                               const TypedStyle &typed) const;
    // Text about to go into [pos, pos + n) is to show colour once it is in, or its style's
    // own. Returns whether that waits for the notice after the insertion.
    bool inserting(int pos, int n, std::optional<ColourValue> colour);
    // Scintilla's notice that [pos, pos + n) is in.
    void inserted(int pos, int n);
    // Whether insertions are to be told after the bytes are in too: a range shows a colour
    // of its own, or text on its way in is to show one.
    bool wantsInsertNotices() const { return m_inUse || m_afterInsert; }

private:
    QsciScintillaBase *m_editor; // a pointer, so the state can be saved and put back
    bool m_inUse = false;
    QHash<quint64, int> m_lookOf; // style << 32 | colour -> index in m_extraLooks
    QList<CharFormat> m_extraLooks;
    // What the text on its way in is to show once it is in.
    bool m_afterInsert = false;
    int m_insertPos = 0, m_insertLength = 0;
    std::optional<ColourValue> m_insertColour;
};
