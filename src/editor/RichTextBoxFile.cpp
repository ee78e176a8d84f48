// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the editor's document.
#include "editor/RichTextBox.h"

#include "editor/EditorView.h"
#include "editor/ScintillaCalls.h"

#include "editor/FileLoad.h"
#include "editor/ScintillaCalls.h"
#include "text/TextFileIo.h"

#include <algorithm>
#include <utility>

bool RichTextBox::LoadFile(const QString &path, QString *error)
{
    // Markup that loads says so itself (FileLoad); a failed load leaves the old content and
    // what it came from.
    const bool fromMarkup = std::exchange(m_fromMarkup, false);
    FileLoad load(*this, path);
    // Any result other than Done counts as failure: the flag cleared above gets its old value
    // back, and the caller gets the loader's reason if it passed a string.
    if (load.run() == FileLoad::Done)
        return true;
    m_fromMarkup = fromMarkup;
    if (error)
        *error = load.errorString();
    return false;
}

bool RichTextBox::SaveFile(const QString &path, int type, QString *error)
{
    QString reason;
    if (type != 1) {
        if (error)
            *error = QStringLiteral("Only plain text can be saved.");
        return false;
    }
    // Comes after the type check, so a refused type raises no signal, and before the bytes are
    // taken.
    emit aboutToSave();
    QByteArray bytes;
    // The text is encoded in full first; if that fails, the write is never tried.
    if (!m_document->file().fileBytes(&bytes, &reason) || !writeFileSafely(path, bytes, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    m_fromMarkup = false;
    m_lastFile = FileRecord::afterWrite(path, bytes);
    return true;
}

RichTextBox::View RichTextBox::view() const
{
    return {sci::lineFromByte(*m_view, sci::currentPos(*m_view)), sci::firstVisibleLine(*m_view)};
}

void RichTextBox::restoreView(const View &view)
{
    const int last = std::max(0, sci::lineCount(*m_view) - 1);
    const int caret = sci::lineStart(*m_view, std::clamp(view.caretLine, 0, last));
    sci::setSelection(*m_view, caret, caret);
    // Set last, so this decides the first line shown even if placing the caret scrolled.
    sci::setFirstVisibleLine(*m_view, std::clamp(view.firstLine, 0, last));
}
