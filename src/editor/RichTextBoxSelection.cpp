// SPDX-License-Identifier: GPL-3.0-or-later
// A huge selection made without QScintilla's copies of it.
//
// QScintilla claims every new selection (QsciScintillaQt::ClaimSelection, from each of
// Scintilla's selection changes): under X11 it copies the whole selected text, then copies
// that into a QByteArray for toMimeData, whose offer (selectionOffer) drops both and reads
// the text only when a program asks. Ctrl+A of 100 MB held 200 MB more for a moment. Here a
// large selection is set through messages that make no claim, and the claim's effects are
// made by hand: the offer as the primary selection, and QSCN_SELCHANGED, from which
// QScintilla's widget raises copyAvailable and selectionChanged and knows it has selected
// text. Scintilla redraws and reports the change (SCN_UPDATEUI) at the next paint, as after
// its own selection messages; QScintilla's accessible object, which the claim also tells,
// is not the editor's (see AccessibleRichTextBox).
#include "editor/RichTextBox.h"

#include "editor/EditorView.h"
#include "editor/KeyBindings.h"
#include "editor/ScintillaCalls.h"
#include "editor/SelectionMimeData.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>

bool RichTextBox::selectLarge(int anchor, int caret, bool scroll)
{
    sci::moveOutsideCrLf(*m_view, anchor, caret);
    if (std::abs(caret - anchor) < SelectionMimeData::kReadWhenAsked)
        return false;
    sci::selectWithoutClaim(*m_view, anchor, caret);
    if (scroll)
        sci::scrollCaret(*m_view);
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Owning the primary selection again also has Scintilla draw the selection as offered
    // (QScintilla follows the clipboard's selectionChanged).
    if (clipboard->supportsSelection())
        clipboard->setMimeData(selectionOffer(std::min(anchor, caret), std::max(anchor, caret)),
                               QClipboard::Selection);
    emit m_view->QSCN_SELCHANGED(true);
    return true;
}

bool RichTextBox::selectLargeByKey(const QKeyEvent &event)
{
    const EditorView &view = *m_view;
    // Scintilla's select-all leaves the caret at the start and does not scroll.
    if (KeyBindings::runs(view, event, QsciCommand::SelectAll))
        return selectLarge(sci::length(view), 0, false);
    const bool toEnd = KeyBindings::runs(view, event, QsciCommand::DocumentEndExtend);
    if (!toEnd && !KeyBindings::runs(view, event, QsciCommand::DocumentStartExtend))
        return false;
    // The caret to an end of the text, the anchor kept, scrolled to the caret, whose x
    // becomes the column Up and Down keep to. Several selections or a rectangle are
    // Scintilla's to turn into one.
    if (sci::selectionCount(view) != 1 || sci::selectionIsRectangle(view) ||
        !selectLarge(sci::anchor(view), toEnd ? sci::length(view) : 0, true))
        return false;
    sci::chooseCaretX(view);
    return true;
}
