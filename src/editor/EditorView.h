// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qsci/qsciscintilla.h>

class RichTextBox;

// The widget Scintilla draws in, inside its RichTextBox and known only to the editor: the
// rest of the program reaches the text through the box's face alone. Its input (keys,
// input method, mouse, drops, its size) and its clipboard slots are the box's to handle;
// the base* calls give QScintilla's own handling for the box to fall back on.
class EditorView : public QsciScintilla
{
    Q_OBJECT

public:
    explicit EditorView(RichTextBox &box);

    RichTextBox &box() const { return m_box; }

    void baseKeyPress(QKeyEvent *event) { QsciScintilla::keyPressEvent(event); }
    void baseInputMethod(QInputMethodEvent *event) { QsciScintilla::inputMethodEvent(event); }
    void baseResize(QResizeEvent *event) { QsciScintilla::resizeEvent(event); }
    QMimeData *baseToMimeData(const QByteArray &text, bool rectangular) const
    {
        return QsciScintilla::toMimeData(text, rectangular);
    }
    void baseDragEnter(QDragEnterEvent *event) { QsciScintilla::dragEnterEvent(event); }
    void baseDragMove(QDragMoveEvent *event) { QsciScintilla::dragMoveEvent(event); }
    void baseDragLeave(QDragLeaveEvent *event) { QsciScintilla::dragLeaveEvent(event); }
    void baseMousePress(QMouseEvent *event) { QsciScintilla::mousePressEvent(event); }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        return QsciScintilla::inputMethodQuery(query);
    }

public slots:
    void cut() override;
    void copy() override;
    void paste() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;
    void dropEvent(QDropEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    RichTextBox &m_box;
};
