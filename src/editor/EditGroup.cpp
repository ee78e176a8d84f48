// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditGroup.h"

#include "editor/EditorView.h"
#include "editor/RichTextBox.h"
#include "editor/ScintillaCalls.h"

// Sets just one of the two pointers; the destructor goes by that to undo what was opened here.
EditGroup::EditGroup(RichTextBox &editor, Kind kind)
{
    if (kind == Run) {
        m_run = &editor;
        editor.m_undoRun.open();
    } else {
        m_view = &editor.editorView();
        sci::beginUndoAction(*m_view);
    }
}

EditGroup::EditGroup(QsciScintillaBase &view)
    : m_view(&view)
{
    sci::beginUndoAction(view);
}

EditGroup::~EditGroup()
{
    // Null for a run, and also once the view is destroyed, as QPointer clears itself.
    if (m_view)
        sci::endUndoAction(*m_view);
    if (m_run)
        m_run->m_undoRun.close();
}
