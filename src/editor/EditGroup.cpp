// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditGroup.h"

#include "editor/EditorView.h"
#include "editor/RichTextBox.h"
#include "editor/ScintillaCalls.h"

EditGroup::EditGroup(RichTextBox &editor)
    : EditGroup(editor.editorView())
{
}

EditGroup::EditGroup(QsciScintillaBase &view)
    : m_view(&view)
{
    sci::beginUndoAction(view);
}

EditGroup::~EditGroup()
{
    if (m_view)
        sci::endUndoAction(*m_view);
}
