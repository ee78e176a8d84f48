// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DocumentHost;
class FileLoad;
class LongWork;
class RichTextBox;
class frmDocument;

// Opening a huge file into a new document while the event loop runs, so the window never
// waits on it: the file is read on a worker thread, and the long-work driver's turns check
// on it. The driver gives the busy pointer, the progress window with Cancel after a second
// and Esc, and locks the document, as for any work that replaces its text. The document's
// window stays hidden until its text is all in, so nothing can type into, save or search
// a half-read file; closing it cancels the load.
class LoadRun : public QObject
{
    Q_OBJECT

public:
    LoadRun(frmDocument &document, const QString &path, QObject *parent = nullptr);
    ~LoadRun() override;

    // Shows the window with the first lines as soon as they are read, locked, while the rest
    // is read behind them: for a new document, which has nothing else to show.
    void showFirstScreen() { m_showsFirstScreen = true; }
    void start();
    void cancel();
    // When the progress window shows, from the start of the load (a second by default).
    void setProgressAfter(int milliseconds);
    bool isRunning() const;
    // Whether the document's file is still being read into it: it holds only part of it.
    static bool isLoading(const frmDocument &document);
    // For commands that need the whole text (Save, Print): true, and the user told so,
    // while it is still being read.
    static bool refuseWhileLoading(DocumentHost &host, const frmDocument &document);

    // Files from this size on are loaded while the event loop runs; smaller ones take no
    // longer than a turn would.
    static constexpr qint64 kSlicedFromBytes = 8 << 20;

signals:
    // The window is shown again when loaded; on cancel it is for the caller to close.
    void finished(bool loaded, bool cancelled, const QString &error);

private:
    void finish(bool cancelled);
    void showWindow();

    QPointer<frmDocument> m_document;
    QPointer<RichTextBox> m_editor;
    QString m_path;
    std::unique_ptr<FileLoad> m_load;
    LongWork *m_work = nullptr;
    bool m_showsFirstScreen = false;
    bool m_shown = false;
};
