// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PlainPaste.h"

#include "editor/EditGroup.h"
#include "editor/EditorSizes.h"
#include "editor/ScintillaCalls.h"
#include "text/Utf8.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

// Pastes a text in pieces: the first step() opens an undo group and removes the selection, each
// step converts and inserts the next bytes at m_at, and finish() closes the group. The line-break
// converter lives across steps, so pieces go through it in order.
PlainPaste::PlainPaste(QsciScintilla &editor, const QByteArray &text)
    : m_editor(&editor)
    , m_text(text)
{
}

PlainPaste::~PlainPaste()
{
    finish();
}

bool PlainPaste::step()
{
    if (!m_editor || sci::isReadOnly(*m_editor))
        return false;
    QsciScintilla &e = *m_editor;
    if (m_at < 0) {
        m_group.emplace(e);
        m_at = sci::replaceSelection(e, "", 0);
    }
    const qsizetype total = m_text.size();
    const char *bytes = m_text.constData();
    qsizetype n = std::min<qsizetype>(sizes::kPiece, total - m_done);
    // Moves the cut back to a character's first byte: if it falls on the second byte of a
    // three-byte character, n drops by one and the whole character waits for the next piece.
    while (m_done + n < total && isUtf8Continuation(bytes[m_done + n]))
        --n;
    m_piece.resize(0);
    m_lineBreaks.feed(bytes + m_done, n, m_piece);
    m_done += n;
    if (m_done == total)
        m_lineBreaks.finish(m_piece);
    // True on the first piece, whose growth is scaled to the whole text plus 1%: 1000 bytes that
    // became 1050 reserve 1.0605 times total.
    if (m_done == n)
        sizes::makeRoomFor(e, double(m_piece.size()) / double(n) * double(total) * 1.01);
    sci::insertAt(e, m_at, m_piece.constData(), int(m_piece.size()));
    m_at += int(m_piece.size());
    return m_done < total;
}

void PlainPaste::finish()
{
    // The group is empty before the first piece and after an earlier call, so the destructor can
    // follow an explicit finish().
    if (!m_group || !m_editor)
        return;
    m_group.reset();
    sci::setSelection(*m_editor, m_at, m_at);
}
