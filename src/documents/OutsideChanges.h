// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/FileStamp.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

class DocumentHost;
class FileWatch;
class QWidget;
class frmDocument;

// Tells the user when a program other than this one changes the file of an open
// document. The frame's FileWatch says that something happened; the document's file
// record says whether the file is really other than what the document last read or
// wrote. A change is told once, when its document is the active one and the frame is
// active and the user is not typing (on activation, or after a short pause): an
// unmodified document is offered Reload or Keep, a modified one "Reload and lose your
// changes" or Keep mine. A file that is gone or can no longer be read only gets a note in
// the status panel, and its document counts as modified, so that Save writes it back.
class OutsideChanges : public QObject
{
    Q_OBJECT

public:
    OutsideChanges(DocumentHost &host, QWidget &frame, QObject *parent = nullptr);

    // Follows the document's file from now on, whichever it names.
    void track(frmDocument &document);
    // Another document became the active one: a change waiting for it is told.
    void documentActivated();
    FileWatch &watch() const { return *m_watch; }

    // The pause in typing after which a change is told while the frame is active.
    static constexpr int kPauseMs = 1500;
    // How long a change waits before it is told at the earliest.
    static constexpr int kSettleMs = 250;

    static QString goneNote(const QString &path);
    static QString unreadableNote(const QString &path);
    static QString notWatchedNote(const QString &path, const QString &reason);
    static QString changedQuestion(const QString &path, bool modified);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Watched
    {
        QString path;      // the file watched for it, empty when none
        FileStamp waiting; // a change not yet told
        bool pending = false;
    };
    void follow(frmDocument *document);
    void onChanged(const QString &path);
    void check(frmDocument *document);
    void tellSoon(int afterMs = 0);
    void tellPending();

    DocumentHost &m_host;
    QWidget &m_frame;
    FileWatch *m_watch;
    QTimer m_pause;
    QElapsedTimer m_sinceEdit;
    QHash<frmDocument *, Watched> m_documents;
    bool m_telling = false;
};
