// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/ColourValue.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class PositionMap;
class RichTextBox;

// Searching and replacing in an editor's text. Positions are the editor's (UTF-16 code
// units, a line break the two characters CR LF), converted by the document's own map; each
// call looks at one piece of the text, so the caller can keep the window answering, and
// converts only the ends of that piece. The order of the pieces (which way, where to wrap
// around, how large) is the caller's: Find and Replace All drive it as work in pieces.
class TextSearch
{
public:
    struct Options
    {
        bool matchCase = false;
        bool wholeWord = false;
    };
    // A match [from, to); from < 0 when there is none.
    struct Match
    {
        int from = -1;
        int to = -1;
        bool found() const { return from >= 0; }
    };
    // What one call of replaceForward did.
    struct Replaced
    {
        int count = 0;
        int next = 0; // where the search goes on
        Match last;   // the last new text
    };

    TextSearch(RichTextBox &editor, const QString &what, Options options);

    bool isEmpty() const { return m_what.isEmpty(); }
    // The text's length.
    int length() const;
    // The longest a match can be, in positions.
    int patternLength() const { return int(m_what.size()); }

    // The first match that starts in [from, limit), searching forward. Successive pieces
    // [a, b), [b, c) find every match, those across the pieces' edge included.
    Match findForward(int from, int limit) const;
    // The last match that lies inside [limit, from), searching backward from from.
    Match findBackward(int from, int limit) const;
    // Whether [from, to) is exactly a match.
    bool matchesAt(int from, int to) const;

    // What replacing puts in: text, each character in the colour colourOfByte gives its
    // first byte (as UTF-8), in the look of the first character it replaces.
    void setReplacement(const QString &text, const std::array<ColourValue, 256> &colourOfByte);
    // Replaces [from, to); returns where the new text ends.
    int replace(int from, int to);
    // Replaces every match that starts in [from, limit), found in the text as it was, in
    // one edit. The search goes on at next: new text that holds the pattern is not searched.
    Replaced replaceForward(int from, int limit);

    // Selects [from, to) with the caret at to and scrolls it into view.
    void select(int from, int to);

private:
    // The first match in bytes [start, end), backward when start > end.
    Match searchBytes(int start, int end) const;
    Match toPositions(Match bytes) const;
    // Every match that starts in bytes [start, stop) and ends by end, leftmost first, none
    // overlapping another.
    void matchesIn(int start, int stop, int end, std::vector<std::pair<int, int>> &found) const;

    RichTextBox &m_editor;
    const PositionMap &m_positions;
    QByteArray m_what;
    int m_flags = 0;
    bool m_bytewise = false; // a match is the same bytes, wherever they are
    QByteArray m_with;
    std::array<ColourValue, 256> m_colourOfByte{};
};
