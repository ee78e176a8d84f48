// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tests' one way past the editor's face: to the view Scintilla draws in, for what only
// Scintilla can say (styles written, caret and scroll positions, its own commands), and to
// the handlers Qt calls on a drag and a drop. The program itself has no such way.
#include "editor/EditorView.h"
#include "editor/RichTextBox.h"
#include "editor/ScintillaCalls.h"

#include <QAccessible>
#include <QDropEvent>
#include <QMimeData>

#include <memory>

class EditorProbe
{
public:
    static EditorView &view(const RichTextBox &editor) { return editor.editorView(); }
    // What screen readers see of the editor: the view's accessible object, which has the focus.
    static QAccessibleInterface *accessible(const RichTextBox &editor)
    {
        return QAccessible::queryAccessibleInterface(&view(editor));
    }

    // The drag data the editor makes of its selection.
    static std::unique_ptr<QMimeData> dragData(const RichTextBox &editor)
    {
        return std::unique_ptr<QMimeData>(editor.viewToMimeData(editor.SelText().toUtf8(), false));
    }
    // Where a drop lands at the byte position (in ASCII texts, the character position).
    static QPointF pointOf(const RichTextBox &editor, int position)
    {
        const EditorView &v = view(editor);
        return QPointF(sci::pointX(v, position) + 1,
                       sci::pointY(v, position) + sci::textHeight(v, 0) / 2);
    }
    // Hands event to the editor as Qt hands a drop on its view.
    static void drop(RichTextBox &editor, QDropEvent *event) { editor.viewDrop(event); }
};
