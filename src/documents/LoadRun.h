// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class FileLoad;
class QProgressDialog;
class QTimer;
class RichTextBox;
class frmDocument;

// Opening a huge file into a new document a slice at a time from the event loop, so
// the window never waits on it: each turn reads for a few milliseconds, then lets other
// events in. The pointer is busy meanwhile; after a second a progress window offers
// Cancel (Esc does the same). The document's window stays hidden until its text is all in,
// so nothing can type into, save or search a half-read file; closing it cancels the load.
class LoadRun : public QObject
{
    Q_OBJECT

public:
    LoadRun(frmDocument &document, const QString &path, QObject *parent = nullptr);
    ~LoadRun() override;

    void start();
    void cancel();
    // When the progress window shows, from the start of the load (a second by default).
    void setProgressAfter(int milliseconds) { m_progressAfter = milliseconds; }
    bool isRunning() const { return m_running; }

    // Files from this size on are loaded in slices; smaller ones take no longer than a
    // turn would.
    static constexpr qint64 kSlicedFromBytes = 8 << 20;
    // How long one turn reads before it lets other events in, and when the progress
    // window shows.
    static constexpr int kTurnMilliseconds = 20;
    static constexpr int kShowAfterMilliseconds = 1000;

signals:
    // The window is shown again when loaded; on cancel it is for the caller to close.
    void finished(bool loaded, bool cancelled, const QString &error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void turn();
    void finish(bool cancelled);
    void showProgress();

    QPointer<frmDocument> m_document;
    QPointer<RichTextBox> m_editor;
    QString m_path;
    std::unique_ptr<FileLoad> m_load;
    QTimer *m_timer;
    QElapsedTimer m_clock;
    QPointer<QProgressDialog> m_progress;
    int m_progressAfter = kShowAfterMilliseconds;
    bool m_running = false;
};
