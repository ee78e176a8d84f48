// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class RichTextBox;

// One document: a child window of the frame holding a single editor. Its caption
// (windowTitle) is its only record of its file.
class frmDocument : public QWidget
{
    Q_OBJECT

public:
    explicit frmDocument(QWidget *parent = nullptr);

    RichTextBox *rtfText() const { return m_rtfText; }

    // Colours the whole text, every character in the colour of its class.
    void LoadCs();

    // A note about the document for the frame's status bar (such as a file that is not
    // text), empty when there is none.
    QString statusNote() const { return m_statusNote; }
    void setStatusNote(const QString &note);

signals:
    void statusNoteChanged(const QString &note);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void Form_Resize();
    void rtfText_KeyPress(quint16 keyAscii);

    RichTextBox *m_rtfText;
    QString m_statusNote;
};
