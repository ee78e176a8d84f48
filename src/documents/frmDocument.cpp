// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/frmDocument.h"

#include "colouring/CharacterColouring.h"
#include "colouring/GetColors.h"
#include "colouring/ParseColourNumber.h"
#include "editor/RichTextBox.h"
#include "text/Twips.h"

#include <QCloseEvent>
#include <QPalette>

namespace {
constexpr int kEditorInset = 4;        // twips free left of and above the editor
constexpr int kWrapAllowance = 400;    // twips between the wrap width and the editor's edge
} // namespace

frmDocument::frmDocument(QWidget *parent)
    : QWidget(parent)
    , m_rtfText(new RichTextBox(this))
{
    m_rtfText->setObjectName(QStringLiteral("rtfText"));
    // The strip around the editor shows the desktop's inactive-border colour.
    setAutoFillBackground(true);
    QPalette strip = palette();
    strip.setColor(QPalette::Window, strip.color(QPalette::Inactive, QPalette::Window).darker(115));
    setPalette(strip);
    connect(m_rtfText, &RichTextBox::KeyPress, this, &frmDocument::rtfText_KeyPress);
    // Scintilla's save point: left by an edit, reached again by undo or redo.
    connect(m_rtfText, &RichTextBox::modifiedChanged, this, &frmDocument::updateModified);
    Form_Load();
}

void frmDocument::LoadCs()
{
    colourWholeText(*m_rtfText);
}

void frmDocument::setCaption(const QString &caption)
{
    m_caption = caption;
    // A caption holding Qt's mark itself keeps it as text: "[*][*]" shows as "[*]".
    QString title = caption;
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title + QStringLiteral("[*]"));
    emit fileChanged();
}

bool frmDocument::namesFile() const
{
    // The same test as Save's: "Document" at the start marks a document with no file yet.
    return m_caption.left(8) != QLatin1String("Document");
}

void frmDocument::setFileRecord(const FileRecord &record)
{
    m_fileRecord = record;
    emit fileChanged();
}

QString frmDocument::shownCaption() const
{
    return isModified() ? m_caption + QLatin1Char('*') : m_caption;
}

bool frmDocument::isModified() const
{
    return m_unsaved || m_rtfText->isModified();
}

void frmDocument::markSaved()
{
    m_unsaved = false;
    m_rtfText->setSaved();
    updateModified();
}

void frmDocument::markUnsaved()
{
    m_unsaved = true;
    updateModified();
}

void frmDocument::updateModified()
{
    const bool modified = isModified();
    if (modified == isWindowModified())
        return;
    setWindowModified(modified);
    emit modifiedChanged(modified);
}

void frmDocument::closeEvent(QCloseEvent *event)
{
    if (isModified() && m_closeGuard && !m_closeGuard(*this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    emit closed();
}

void frmDocument::setStatusNote(const QString &note)
{
    if (note == m_statusNote)
        return;
    const QString shown = shownNote();
    m_statusNote = note;
    if (shownNote() != shown)
        emit statusNoteChanged(shownNote());
}

void frmDocument::setFileNote(const QString &note)
{
    if (note == m_fileNote)
        return;
    const QString shown = shownNote();
    m_fileNote = note;
    if (shownNote() != shown)
        emit statusNoteChanged(shownNote());
}

void frmDocument::rtfText_KeyPress(quint16 keyAscii)
{
    colourTypedKey(*m_rtfText, keyAscii);
}

void frmDocument::Form_Load()
{
    m_rtfText->setBackColor(colourFromNumber(ParseColourNumber(GetColors::BackgroundColor)));
    Form_Resize();
}

void frmDocument::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmDocument::Form_Resize()
{
    // Each step may fail (a minimized window has no room); the next still runs.
    const int twipsX = twipsPerPixel(logicalDpiX());
    const int twipsY = twipsPerPixel(logicalDpiY());
    m_rtfText->Move(kEditorInset, kEditorInset, width() * twipsX - kEditorInset,
                    height() * twipsY - kEditorInset);
    m_rtfText->setRightMargin(m_rtfText->widthTwips() - kWrapAllowance);
}
