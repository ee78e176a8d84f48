// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/StyledText.h"

#include <QByteArray>

#include <vector>

class EditorDocument;
struct ColourRun;

// Styled text read from a file going into the new content of a document a piece at a
// time, so that the event loop runs in between: the same document one insertion of it
// all would give. The styles of every look the text uses are handed out together first,
// as for one insertion; each piece then only encodes its bytes and goes in at the end.
class MarkupFill
{
public:
    MarkupFill(EditorDocument &document, StyledText text, qsizetype pieceUnits = kPieceUnits);

    // Inserts the next piece; false once all of it is in.
    bool step();
    // UTF-16 units a piece holds (one more to keep a CR LF or a surrogate pair whole).
    static constexpr qsizetype kPieceUnits = 128 << 10;

private:
    // Where the piece from `from` ends: never between a CR and its LF, nor inside a
    // surrogate pair.
    qsizetype pieceEnd(qsizetype from) const;

    EditorDocument &m_document;
    const StyledText m_text;
    const qsizetype m_pieceUnits;
    std::vector<int> m_styleOf;
    qsizetype m_at = 0;
    size_t m_span = 0; // the span m_at falls in
    int m_byte = 0;    // where the next piece goes
    QByteArray m_bytes;
    std::vector<char> m_styles;
    std::vector<ColourRun> m_colours;
};
