// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SelectionMarkup.h"

#include "editor/EditorDocument.h"
#include "editor/ScintillaCalls.h"
#include "richtext/StyledText.h"
#include "text/Utf8.h"

#include <algorithm>

namespace {

// Bytes of the document written as markup at a time: large enough that the calls per
// piece cost nothing, small enough that a piece's copies do not count.
constexpr int kCopyPiece = 1 << 20;

// Where a piece that starts at a and ends near a + kCopyPiece ends: at the start of a
// character, and never inside a line break.
int pieceEnd(const QsciScintillaBase &e, int a, int end)
{
    const int limit = std::min(end, a + kCopyPiece);
    if (limit == end)
        return end;
    const auto at = [&](int pos) { return sci::charAt(e, pos); };
    int b = limit;
    while (b > a && isUtf8Continuation(at(b)))
        --b;
    if (b == a)
        return limit; // not UTF-8: any end will do
    if (at(b) == '\n' && at(b - 1) == '\r')
        ++b;
    return b;
}

} // namespace

SelectionMarkup::SelectionMarkup(const QsciScintillaBase &editor, EditorDocument &document,
                                 int start, int end)
    : m_editor(editor)
    , m_document(document)
    // Every look the text shows, colours without a style of their own included.
    , m_writer(document.codec().looksFor(start, std::max(start, end)), document.formatAt(start),
               qsizetype(std::max(0, end - start)) * 3)
    , m_start(start)
    , m_at(start)
    , m_end(std::max(start, end))
{
}

bool SelectionMarkup::step()
{
    if (!m_markup.isNull())
        return false;
    if (m_at < m_end) {
        const int b = pieceEnd(m_editor, m_at, m_end);
        const StyledText piece = m_document.codec().styledBytes(m_at, b);
        for (size_t i = 0; i < piece.spans.size(); ++i) {
            const qsizetype at = piece.spans[i].start;
            m_writer.append(QStringView(piece.text).mid(at, piece.spanEnd(i) - at),
                            piece.spans[i].format);
        }
        m_at = b;
    }
    if (m_at < m_end)
        return true;
    m_markup = m_writer.finish();
    return false;
}
