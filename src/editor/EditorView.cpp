// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorView.h"

#include "editor/RichTextBox.h"

// Hands each clipboard slot and input event to the owning box, as a signal or a direct call,
// without running QScintilla's own handling first; that runs only where a base* call asks for it.
EditorView::EditorView(RichTextBox &box)
    : QsciScintilla(&box)
    , m_box(box)
{
}

void EditorView::cut()
{
    emit m_box.cutRequested();
}

void EditorView::copy()
{
    emit m_box.copyRequested();
}

void EditorView::paste()
{
    emit m_box.pasteRequested();
}

void EditorView::keyPressEvent(QKeyEvent *event)
{
    m_box.viewKeyPress(event);
}

void EditorView::inputMethodEvent(QInputMethodEvent *event)
{
    m_box.viewInputMethod(event);
}

void EditorView::resizeEvent(QResizeEvent *event)
{
    m_box.viewResize(event);
}

QMimeData *EditorView::toMimeData(const QByteArray &text, bool rectangular) const
{
    return m_box.viewToMimeData(text, rectangular);
}

// Unlike the other events passed on here, a drop has no base* call in this class for the box to
// fall back on.
void EditorView::dropEvent(QDropEvent *event)
{
    m_box.viewDrop(event);
}

void EditorView::dragEnterEvent(QDragEnterEvent *event)
{
    m_box.viewDragEnter(event);
}

void EditorView::dragMoveEvent(QDragMoveEvent *event)
{
    m_box.viewDragMove(event);
}

void EditorView::mousePressEvent(QMouseEvent *event)
{
    m_box.viewMousePress(event);
}
