// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"
#include "richtext/RtfReader.h"
#include "richtext/StyledText.h"

#include <QHash>

// Builds what the reader reads: the text, its looks numbered as they are first used, and
// a span wherever the look changes. Table cells become tabs once text follows them in the
// row. A huge text can be handed out a piece at a time.
class RtfOutput
{
public:
    // The number of a look, added to the looks when new.
    int lookNumber(const CharFormat &look);
    // The look of the text appended next.
    void setLook(int number) { m_format = number; }

    void addCell() { ++m_pendingCells; }
    // A row's last cell ends at its line break, not with a tab.
    void endRow() { m_pendingCells = 0; }

    void append(QChar c);
    void append(QLatin1StringView text);
    void append(QStringView text);

    // A place in the text, to go back to while it is still in the piece being built.
    struct Mark
    {
        qsizetype piece = -1;
        qsizetype size = 0;
    };
    Mark mark() const { return Mark{m_piece, m_out.text.size()}; }
    // Drops what was appended since the mark; false when it has been handed out.
    bool retract(Mark mark);

    // Pieces: whenever pieceUnits units or more are held, piecesDue() says so.
    void handOutPieces(const RtfReader::TakePiece &take, qsizetype pieceUnits);
    bool piecesDue() const { return m_take && m_out.text.size() >= m_pieceUnits; }
    // Hands the text read so far out; false when no more is wanted. A last CR or high
    // surrogate waits for what may follow it, unless this is the last piece.
    bool handOut(bool last, qsizetype consumed);
    bool handsOutPieces() const { return m_take != nullptr; }

    StyledText finish() { return std::move(m_out); }

private:
    void beforeText();
    void startSpan();

    StyledText m_out;
    QHash<CharFormat, int> m_formatOf;
    int m_format = 0;
    qsizetype m_pendingCells = 0; // cells ended since the last text of the row
    const RtfReader::TakePiece *m_take = nullptr;
    qsizetype m_pieceUnits = 0;
    qsizetype m_piece = 0;
};
