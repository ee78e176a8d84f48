// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SelectionSnapshot.h"

#include "editor/EditorDocument.h"
#include "editor/ScintillaCalls.h"
#include "editor/StyleTable.h"
#include "richtext/StyledText.h"
#include "text/Utf8.h"

#include <algorithm>

namespace {

// Bytes taken at a time: large enough that the calls per piece cost nothing, small enough
// that a piece's copies do not count.
constexpr qsizetype kPiece = 1 << 20;

} // namespace

SelectionSnapshot::SelectionSnapshot(const QsciScintillaBase &editor, EditorDocument &document,
                                     int start, int end)
    : m_editor(editor)
    , m_document(document)
    , m_start(start)
    , m_total(std::max(0, end - start))
    // Every look the text shows, colours without a style of their own included.
    , m_looks(document.looksFor(start, std::max(start, end)))
    , m_firstLook(document.formatAt(start))
{
    m_stylesOnly = m_looks.size() <= StyleTable::kStyleCount;
    m_usual.fill(-1);
    m_bytes.reserve(m_total + 1); // and the NUL each piece is copied with
}

void SelectionSnapshot::keep(qsizetype i, int look)
{
    if (!m_each.empty()) {
        m_each[size_t(i)] = look;
        return;
    }
    const unsigned char byte = static_cast<unsigned char>(m_bytes[i]);
    if (m_usual[byte] < 0)
        m_usual[byte] = look;
    if (m_usual[byte] == look)
        return;
    if (!m_odd.empty() && m_odd.back().end == i && m_odd.back().look == look) {
        ++m_odd.back().end;
        return;
    }
    // A run costs the size of a few dozen looks: past one run in sixteen bytes, every
    // character's look is cheaper.
    if (qsizetype(m_odd.size()) >= 64 + m_total / 16) {
        std::vector<int> each(static_cast<size_t>(m_total));
        size_t run = 0;
        for (qsizetype k = 0; k < i; ++k)
            each[size_t(k)] = lookAt(k, run);
        each[size_t(i)] = look;
        m_each = std::move(each);
        m_odd = {};
        return;
    }
    m_odd.push_back(Odd{i, i + 1, look});
}

bool SelectionSnapshot::step()
{
    if (complete())
        return false;
    const qsizetype a = m_bytes.size();
    const qsizetype b = pieceEnd(
        [this](qsizetype i) { return sci::charAt(m_editor, m_start + int(i)); }, a, m_total, kPiece);
    const int from = m_start + int(a), to = m_start + int(b);
    // Copied as it lies, so Scintilla's gap stays where the user last typed.
    m_bytes.resize(b + 1);
    sci::copyRange(m_editor, from, to, m_bytes.data() + a);
    m_bytes.resize(b);
    if (m_stylesOnly) {
        std::vector<char> styles(size_t(b - a));
        m_document.copyStyles(from, to, styles.data());
        const char *bytes = m_bytes.constData();
        for (qsizetype i = a; i < b; ++i) {
            const unsigned char byte = static_cast<unsigned char>(bytes[i]);
            const int look = static_cast<unsigned char>(styles[size_t(i - a)]);
            // Most characters: the look their byte showed before.
            if (!isUtf8Continuation(byte) && (m_usual[byte] != look || !m_each.empty()))
                keep(i, look);
        }
    } else {
        // Some ranges show colours over their styles: the looks as the markup names them.
        const StyledText piece = m_document.styledBytes(from, to);
        size_t span = 0;
        qsizetype units = 0;
        for (qsizetype i = a; i < b; ++i) {
            const unsigned char byte = static_cast<unsigned char>(m_bytes[i]);
            if (isUtf8Continuation(byte))
                continue;
            while (span + 1 < piece.spans.size() && piece.spans[span + 1].start <= units)
                ++span;
            keep(i, span < piece.spans.size() ? piece.spans[span].format : 0);
            units += qsizetype(utf16UnitsOf(byte));
        }
    }
    return !complete();
}
