// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/AccessibleEdits.h"

#include "editor/AccessibleTextEvents.h"
#include "editor/PositionMap.h"
#include "editor/ScintillaCalls.h"

#include <QAccessible>
#include <QString>
#include <QStringDecoder>

#include <algorithm>

AccessibleEdits::AccessibleEdits(QsciScintillaBase &editor, const PositionMap &positions)
    : m_editor(editor)
    , m_positions(positions)
{
    m_flushSoon.setSingleShot(true);
    m_flushSoon.setInterval(0);
    QObject::connect(&m_flushSoon, &QTimer::timeout, &m_flushSoon, [this] { flush(); });
}

QString AccessibleEdits::bytesText(int from, int to) const
{
    // The bytes may lie on both sides of Scintilla's gap: copied, not made contiguous. A
    // U+FEFF inside the text is a character of it, not a byte order mark to drop.
    QByteArray buffer(to - from + 1, Qt::Uninitialized);
    sci::copyRange(m_editor, from, to, buffer.data());
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(buffer.constData(), to - from));
}

void AccessibleEdits::beforeInsert(int bytePos, int length)
{
    flush();
    // Nothing listens without an assistive technology; then not even the offset is needed.
    if (!QAccessible::isActive() || length <= 0)
        return;
    m_insertByte = bytePos;
    m_insertLength = length;
    m_flushSoon.start();
}

void AccessibleEdits::toldAfterInsert()
{
    if (m_insertByte >= 0)
        AccessibleTextEvents::muteInserts(&m_editor);
}

void AccessibleEdits::flush()
{
    AccessibleTextEvents::unmute();
    if (m_insertByte < 0)
        return;
    const int from = m_insertByte;
    const int to = std::min(from + m_insertLength, sci::length(m_editor));
    m_insertByte = -1;
    m_flushSoon.stop();
    if (!QAccessible::isActive() || to <= from)
        return;
    // The text before the insertion is as it was, so is the offset.
    QAccessibleTextInsertEvent event(&m_editor, m_positions.characterOffset(from),
                                     bytesText(from, to));
    AccessibleTextEvents::raise(event);
}

void AccessibleEdits::beforeDelete(int bytePos, int length)
{
    flush();
    if (!QAccessible::isActive() || length <= 0)
        return;
    QAccessibleTextRemoveEvent event(&m_editor, m_positions.characterOffset(bytePos),
                                     bytesText(bytePos, bytePos + length));
    AccessibleTextEvents::raise(event);
}

void AccessibleEdits::updated()
{
    flush();
    if (!QAccessible::isActive())
        return;
    const int offset = m_positions.characterOffset(sci::currentPos(m_editor));
    if (offset == m_caretOffset)
        return;
    m_caretOffset = offset;
    QAccessibleTextCursorEvent event(&m_editor, offset);
    QAccessible::updateAccessibility(&event);
}
