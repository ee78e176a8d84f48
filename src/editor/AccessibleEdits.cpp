// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/AccessibleEdits.h"

#include "editor/PositionMap.h"
#include "editor/ScintillaCalls.h"

#include <QAccessible>
#include <QString>

void AccessibleEdits::beforeInsert(int bytePos, const char *text, int length) const
{
    // Nothing listens without an assistive technology; then not even the offset is needed.
    if (!QAccessible::isActive() || !text || length <= 0)
        return;
    QAccessibleTextInsertEvent event(&m_editor, m_positions.characterOffset(bytePos),
                                     QString::fromUtf8(text, length));
    QAccessible::updateAccessibility(&event);
}

void AccessibleEdits::beforeDelete(int bytePos, int length) const
{
    if (!QAccessible::isActive() || length <= 0)
        return;
    // The bytes are still there, on both sides of Scintilla's gap perhaps: copied, not
    // made contiguous.
    QByteArray buffer(length + 1, Qt::Uninitialized);
    sci::copyRange(m_editor, bytePos, bytePos + length, buffer.data());
    QAccessibleTextRemoveEvent event(&m_editor, m_positions.characterOffset(bytePos),
                                     QString::fromUtf8(buffer.constData(), length));
    QAccessible::updateAccessibility(&event);
}

void AccessibleEdits::updated()
{
    if (!QAccessible::isActive())
        return;
    const int offset = m_positions.characterOffset(sci::currentPos(m_editor));
    if (offset == m_caretOffset)
        return;
    m_caretOffset = offset;
    QAccessibleTextCursorEvent event(&m_editor, offset);
    QAccessible::updateAccessibility(&event);
}
