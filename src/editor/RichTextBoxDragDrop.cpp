// SPDX-License-Identifier: GPL-3.0-or-later
// Drag and drop and middle-click paste keep the characters' looks.
#include "editor/RichTextBox.h"

#include "editor/EditGroup.h"
#include "editor/EditorView.h"
#include "editor/ScintillaCalls.h"
#include "editor/SelectionMimeData.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

namespace {

// Text dragged out of one of this program's editors names the editor it comes from, so a
// drop can take the characters with their looks instead of the bare text.
const QString kDragOriginType = QStringLiteral("application/x-tintpad-editor");

QByteArray originTag(const RichTextBox *editor)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(quintptr(editor));
}

// The local files a drop from a file manager carries; none for text.
QStringList localFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

// A drop of files only copies: answering Move would have the source delete them.
bool takeFiles(QDropEvent *event)
{
    if (localFiles(event->mimeData()).isEmpty())
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

void RichTextBox::viewDragEnter(QDragEnterEvent *event)
{
    if (!takeFiles(event))
        m_view->baseDragEnter(event);
}

void RichTextBox::viewDragMove(QDragMoveEvent *event)
{
    if (!takeFiles(event))
        m_view->baseDragMove(event);
}

QMimeData *RichTextBox::viewToMimeData(const QByteArray &text, bool rectangular) const
{
    QMimeData *data = nullptr;
    if (rectangular) {
        data = m_view->baseToMimeData(text, rectangular);
    } else {
        // The text of the selection (the primary selection, a drag): a large one is read
        // when a program asks for it.
        const int from = sci::selectionStart(*m_view), to = sci::selectionEnd(*m_view);
        if (text.size() >= SelectionMimeData::kReadWhenAsked && to - from == text.size())
            return selectionOffer(from, to);
        data = new SelectionMimeData(text);
    }
    data->setData(kDragOriginType, originTag(this));
    return data;
}

QMimeData *RichTextBox::selectionOffer(int from, int to) const
{
    auto *data = new SelectionMimeData(*this, from, to);
    data->setData(kDragOriginType, originTag(this));
    return data;
}

RichTextBox *RichTextBox::dragOrigin(const QMimeData *data) const
{
    const QByteArray tag = data->data(kDragOriginType);
    if (tag.isEmpty())
        return nullptr;
    // Only an editor that still exists in this process.
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *editor = qobject_cast<RichTextBox *>(widget); editor && originTag(editor) == tag)
            return editor;
    return nullptr;
}

void RichTextBox::viewDrop(QDropEvent *event)
{
    QDragLeaveEvent leave; // ends Scintilla's drop caret
    m_view->baseDragLeave(&leave);

    const QMimeData *data = event->mimeData();
    if (takeFiles(event)) {
        const QStringList paths = localFiles(data);
        QTimer::singleShot(0, this, [this, paths] { emit filesDropped(paths); });
        return;
    }
    RichTextBox *origin = dragOrigin(data);
    if (!origin && !data->hasText()) {
        event->ignore();
        return;
    }
    const QPointF point = event->position();
    const PositionMap &positions = m_document->positions();
    int target = positions.toChar(sci::positionFromPoint(*m_view, int(point.x()), int(point.y())));

    if (origin == this) {
        const int from = SelStart(), length = SelLength();
        const bool moving = event->dropAction() == Qt::MoveAction;
        // Onto the dragged text itself: nothing moves.
        if (target > from && target < from + length) {
            setSelStart(target);
            event->accept();
            return;
        }
        if (moving && (target == from || target == from + length)) {
            event->accept();
            return;
        }
        const FormatRuns carried = runs(from, from + length);
        const EditGroup group(*this);
        if (moving) {
            setSelText(QString());
            if (target > from)
                target -= length;
        }
        setSelStart(target);
        insertRuns(carried);
    } else {
        const EditGroup group(*this);
        setSelStart(target);
        if (origin) // another document: the source removes its text itself on a move
            insertRuns(origin->runs(origin->SelStart(), origin->SelStart() + origin->SelLength()));
        else
            setSelRTF(data->text());
    }
    // The dropped text stays selected.
    sci::setSelection(*m_view, positions.toByte(target), positions.toByte(SelStart()));
    event->accept();
}

void RichTextBox::viewMousePress(QMouseEvent *event)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection()) {
        m_view->baseMousePress(event);
        return;
    }
    // The X11 selection comes in as Paste brings text: markup with its looks, any other
    // text in the colour at the insertion point.
    setFocus();
    const QPointF point = event->position();
    const int byte = sci::positionFromPoint(*m_view, int(point.x()), int(point.y()));
    sci::setSelectionAsIs(*m_view, byte, byte);
    setSelRTF(clipboard->text(QClipboard::Selection));
    event->accept();
}
