// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/LineBreakGuard.h"

#include "editor/ScintillaCalls.h"

#include <QEvent>

// Watches the editor along two paths that both end in snap(): Scintilla's update signal, once the
// selection has changed, and an event filter, which runs before the editor handles the event. The
// filter sits on the viewport as well as the editor, as a scroll area gets its drops there. A
// selection moved by snap() may signal again, but that pass finds nothing left to move.
LineBreakGuard::LineBreakGuard(QsciScintillaBase &editor) : m_editor(editor)
{
    connect(&editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & QsciScintillaBase::SC_UPDATE_SELECTION)
            snap();
    });
    editor.installEventFilter(this);
    editor.viewport()->installEventFilter(this);
}

void LineBreakGuard::snap()
{
    // A rectangle's corners are column positions inside lines, never in a line break.
    if (sci::selectionIsRectangle(m_editor))
        return;
    const int count = sci::selectionCount(m_editor);
    for (int n = 0; n < count; ++n) {
        const int caret = sci::selectionCaret(m_editor, n);
        const int anchor = sci::selectionAnchor(m_editor, n);
        if (!sci::insideCrLf(m_editor, caret) && !sci::insideCrLf(m_editor, anchor))
            continue;
        int newCaret, newAnchor;
        if (caret == anchor) {
            // Inside a pair means between CR and LF, so one byte on is past it: with CR at 5 and
            // LF at 6, a caret at 6 goes to 7.
            newCaret = newAnchor = caret + 1;
        } else {
            // The later end moves forward and the earlier one back, whichever of them is the
            // caret.
            const int dir = caret > anchor ? 1 : -1;
            newCaret = sci::outsideCrLf(m_editor, caret, dir);
            newAnchor = sci::outsideCrLf(m_editor, anchor, -dir);
        }
        if (count == 1) {
            sci::setSelectionAsIs(m_editor, newAnchor, newCaret);
        } else {
            sci::setSelectionAnchor(m_editor, n, newAnchor);
            sci::setSelectionCaret(m_editor, n, newCaret);
        }
    }
}

bool LineBreakGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
        snap();
        break;
    default:
        break;
    }
    // The base class returns false, so the event still reaches the editor.
    return QObject::eventFilter(watched, event);
}
