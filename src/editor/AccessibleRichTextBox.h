// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/PositionMap.h"

#include <QAccessibleWidget>

class EditorView;
class RichTextBox;

// What screen readers see of the editor: its text, caret, selection and looks, with
// offsets in whole characters from Scintilla's line index.
//
// QScintilla has an accessible object of its own, but on every repaint and caret move it
// counts the characters from the document's start to the caret (a tenth of a second at the
// end of a 20 MB script, for each key). Qt asks the factories for the most derived class
// first, so this one is chosen for the editor before QScintilla's; the insert, remove and
// caret events come from AccessibleEdits.
class AccessibleRichTextBox : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleRichTextBox(EditorView *view);

    // Makes Qt use this class for every editor (once per process).
    static void install();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    // Named for its document (AccessibleName), unless given a name of its own.
    QString text(QAccessible::Text t) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    using QAccessibleWidget::text; // the name and value texts stay the widget's
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    EditorView &view() const;
    RichTextBox *editor() const;
    int byteOf(int offset) const;
    // The text of the bytes [from, to).
    QString bytesText(int from, int to) const;
    // The piece of the given boundary that holds offset: [*start, *end) in offsets. A line
    // is the longest piece looked at, so no question reads more than one line.
    bool pieceAt(int offset, QAccessible::TextBoundaryType boundaryType, int *start,
                 int *end) const;
    void selectOffsets(int startOffset, int endOffset);

    PositionMap m_positions;
};
