// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class RichTextBox;

// One document: a child window of the frame holding a single editor. Its caption is its
// only record of its file; the window title is the caption with Qt's modified mark, so the
// title bar and the frame show "Document 1*" while the text differs from the file.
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

signals:
    void statusNoteChanged(const QString &note);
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
    QString m_caption;
    bool m_unsaved = false;
    CloseGuard m_closeGuard;
};
