// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SelectionMimeData.h"

#include "editor/EditorView.h"
#include "editor/RichTextBox.h"
#include "editor/ScintillaCalls.h"

namespace {
const QString kPlain = QStringLiteral("text/plain");
} // namespace

SelectionMimeData::SelectionMimeData(const RichTextBox &editor, int from, int to)
    : m_editor(&editor)
    , m_changes(editor.changeCount())
    , m_from(from)
    , m_to(to)
{
}

SelectionMimeData::SelectionMimeData(const QByteArray &text)
    : m_kept(text)
{
}

QStringList SelectionMimeData::formats() const
{
    QStringList all = QMimeData::formats();
    // QMimeData lists the formats stored with setData, which is not done for this text, so it is
    // added here for hasFormat and hasText to find.
    if (!all.contains(kPlain))
        all.prepend(kPlain);
    return all;
}

QByteArray SelectionMimeData::bytes() const
{
    // Null for kept text, and also once the editor is destroyed: m_kept is then empty, so a late
    // request gets no bytes.
    if (!m_editor)
        return m_kept;
    // Text changed since it was offered: what was selected is no longer there to read.
    if (m_editor->changeCount() != m_changes || m_to > sci::length(m_editor->editorView()))
        return {};
    // This constructor copies the bytes, so the result outlives later edits; from 10 and to 25
    // give 15 bytes.
    return QByteArray(sci::rangePointer(m_editor->editorView(), m_from, m_to - m_from),
                      m_to - m_from);
}

QVariant SelectionMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType != kPlain)
        return QMimeData::retrieveData(mimeType, type);
    const QByteArray text = bytes();
    if (type.id() == QMetaType::QString)
        return QString::fromUtf8(text);
    return text;
}
