// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>

class QsciScintillaBase;
class RichTextBox;

// Every edit made while a group lives is one step to undo: a paste, a drop, a replacement,
// a removal made of several changes. Groups nest, the outermost making the step. Work done
// a piece at a time holds its group across turns of the event loop; an editor that went
// away meanwhile has no group left to close.
//
// A run (Replace All, a piece at a time) keeps each piece a step of its own, so that no
// single step holds the window for long, and undo and redo still take the whole run back
// or bring it back (see RichTextBox::continueEditRun).
class EditGroup
{
public:
    enum Kind { OneStep, Run };
    explicit EditGroup(RichTextBox &editor, Kind kind = OneStep);
    // For the editor's own parts, which work on its view.
    explicit EditGroup(QsciScintillaBase &view);
    ~EditGroup();
    EditGroup(const EditGroup &) = delete;
    EditGroup &operator=(const EditGroup &) = delete;

private:
    QPointer<QsciScintillaBase> m_view; // a group of one step
    QPointer<RichTextBox> m_run;
};
