// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/FileRecord.h"

#include <QWidget>

#include <functional>

class RichTextBox;

// One document: a child window of the frame holding a single editor. Its caption names its
// file; beside it the document keeps what it last read from or wrote to that file, so that
// a change by someone else is noticed. The window title is the caption with Qt's modified
// mark, so the title bar and the frame show "Document 1*" while the text differs from the
// file.
class frmDocument : public QWidget
{
    Q_OBJECT

public:
    explicit frmDocument(QWidget *parent = nullptr);

    RichTextBox *rtfText() const { return m_rtfText; }

    // Colours the whole text, every character in the colour of its class.
    void LoadCs();

    // "Document n" or the path of the file, without the modified mark.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // The caption as shown: with a trailing "*" while modified.
    QString shownCaption() const;
    // The caption is a file's path, not "Document n".
    bool namesFile() const;

    // The file as this document last read or wrote it (Open, Save, Save As, Reload); no
    // record while it has done neither.
    const FileRecord &fileRecord() const { return m_fileRecord; }
    void setFileRecord(const FileRecord &record);
    // The state of the file that the user was last told of or asked about (a change by
    // another program is told once).
    const FileStamp &changeTold() const { return m_changeTold; }
    void setChangeTold(const FileStamp &stamp) { m_changeTold = stamp; }

    // The text or its looks differ from what was last opened or saved. Undo back to that
    // point makes the document unmodified again.
    bool isModified() const;
    // What the editor holds is what the file holds now (after an open or a save).
    void markSaved();
    // Holds work that no file holds (a recovered document): modified until saved.
    void markUnsaved();

    // Asked when the window is about to close while modified; false keeps it open.
    using CloseGuard = std::function<bool(frmDocument &)>;
    void setCloseGuard(CloseGuard guard) { m_closeGuard = std::move(guard); }

    // A note about the document for the frame's status bar (such as a file that is not
    // text), empty when there is none.
    QString statusNote() const { return m_statusNote; }
    void setStatusNote(const QString &note);
    // A note about what happened to its file outside (it changed while it was read, it is
    // gone), shown in place of the status note while there is one.
    QString fileNote() const { return m_fileNote; }
    void setFileNote(const QString &note);
    // What the status panel shows for the document.
    QString shownNote() const { return m_fileNote.isEmpty() ? m_statusNote : m_fileNote; }

signals:
    // The note shown for the document changed to note.
    void statusNoteChanged(const QString &note);
    // The caption or the file record changed: the file to watch may be another.
    void fileChanged();
    void modifiedChanged(bool modified);
    // The window closed (after any question): its work is gone or saved.
    void closed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void Form_Resize();
    void rtfText_KeyPress(quint16 keyAscii);

    void updateModified();

    RichTextBox *m_rtfText;
    QString m_statusNote;
    QString m_fileNote;
    FileRecord m_fileRecord;
    FileStamp m_changeTold;
    QString m_caption;
    bool m_unsaved = false;
    CloseGuard m_closeGuard;
};
