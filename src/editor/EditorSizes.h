// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QsciScintillaBase;

// How much the editor hands Scintilla or asks of it at once, by the size of the text.
namespace sizes {

// Text is read, copied and inserted in pieces of this many bytes: large pieces keep the
// number of editor calls small without a second copy of a huge document in memory, and
// each insertion is one action that undo takes back on its own, at a cost of its own.
inline constexpr int kPiece = 4 << 20;

// Room for about `more` bytes beyond the text, asked for at once: Scintilla's own growth
// would copy the document again and again, old and new copy held together.
void makeRoomFor(const QsciScintillaBase &e, double more);

} // namespace sizes

// Scintilla's position cache, sized for the text: it allocates every entry at once, so it
// starts at Scintilla's own size (the large cache a huge script needs cost every window
// 1 MB) and grows once the text is large.
class PositionCache
{
public:
    static constexpr int kFewPositions = 1024;
    static constexpr int kManyPositions = 65536;
    static constexpr qint64 kManyPositionsFrom = 256 << 10;

    // Sets the small cache.
    explicit PositionCache(const QsciScintillaBase &editor);
    // The text is about to hold textBytes bytes.
    void grow(qint64 textBytes);

private:
    const QsciScintillaBase &m_editor;
    bool m_many = false;
};
