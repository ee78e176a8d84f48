// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentRecovery.h"

#include "documents/RecoveryFolder.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"

DocumentRecovery::DocumentRecovery(frmDocument &document, RecoveryFolder &folder, int number)
    : QObject(&document)
    , m_document(&document)
    , m_folder(folder)
    , m_number(number)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    m_longest.setSingleShot(true);
    m_longest.setInterval(kLongestMs);
    m_slices.setInterval(0);
    connect(&m_pause, &QTimer::timeout, this, &DocumentRecovery::copySoon);
    connect(&m_longest, &QTimer::timeout, this, &DocumentRecovery::copySoon);
    connect(&m_slices, &QTimer::timeout, this, &DocumentRecovery::copySlice);
    connect(document.rtfText(), &RichTextBox::edited, this, &DocumentRecovery::edited);
    connect(&document, &frmDocument::modifiedChanged, this, &DocumentRecovery::modifiedChanged);
    connect(&document, &frmDocument::closed, this, [this] {
        stop();
        m_folder.remove(m_number);
    });
}

RecoveryRecord DocumentRecovery::recordOf(const frmDocument &document)
{
    const RichTextBox &editor = *document.rtfText();
    RecoveryRecord record;
    record.caption = document.caption();
    record.encoding = int(editor.fileEncoding().kind());
    record.fromMarkup = editor.loadedFromMarkup();
    record.formats = editor.styleFormats();
    record.bytes.reserve(editor.byteLength());
    record.styles.reserve(editor.byteLength());
    editor.copyStyledBytes(0, editor.byteLength(), record.bytes, record.styles);
    return record;
}

void DocumentRecovery::edited()
{
    if (!m_document || !m_document->isModified())
        return;
    m_pause.start();
    if (!m_longest.isActive())
        m_longest.start();
}

void DocumentRecovery::modifiedChanged(bool modified)
{
    if (modified) {
        edited();
        return;
    }
    // Saved, or undone back to the file: nothing to recover.
    stop();
    m_folder.remove(m_number);
}

void DocumentRecovery::stop()
{
    m_pause.stop();
    m_longest.stop();
    m_slices.stop();
    m_copying = false;
    m_record = RecoveryRecord();
}

void DocumentRecovery::copySoon()
{
    if (!m_document || !m_document->isModified())
        return;
    m_pause.stop();
    m_longest.stop();
    m_copying = true;
    m_copied = 0;
    m_record = RecoveryRecord();
    m_changesAtStart = m_document->rtfText()->changeCount();
    const RichTextBox &editor = *m_document->rtfText();
    m_record.bytes.reserve(editor.byteLength());
    m_record.styles.reserve(editor.byteLength());
    m_slices.start();
}

void DocumentRecovery::copySlice()
{
    if (!m_document) {
        stop();
        return;
    }
    const RichTextBox &editor = *m_document->rtfText();
    if (editor.changeCount() != m_changesAtStart) {
        // Typed into meanwhile: the copy waits for the next pause.
        stop();
        edited();
        return;
    }
    editor.copyStyledBytes(m_copied, kSliceBytes, m_record.bytes, m_record.styles);
    m_copied = int(m_record.bytes.size());
    if (m_copied < editor.byteLength())
        return;
    m_slices.stop();
    m_copying = false;
    m_record.caption = m_document->caption();
    m_record.encoding = int(editor.fileEncoding().kind());
    m_record.fromMarkup = editor.loadedFromMarkup();
    m_record.formats = editor.styleFormats();
    m_folder.write(m_number, std::move(m_record));
    m_record = RecoveryRecord();
    emit handedOver();
}

bool DocumentRecovery::writeNow()
{
    stop();
    if (!m_document || !m_document->isModified())
        return true;
    return m_folder.writeNow(m_number, recordOf(*m_document));
}
