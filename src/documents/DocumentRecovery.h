// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/RecoveryChanges.h"
#include "documents/RecoveryJournal.h"
#include "editor/EditorDocument.h"
#include "richtext/RecoveryRecord.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class RecoveryFolder;
class frmDocument;

// Keeps a modified document's recovery file up to date, at a cost that does not grow with
// the document. The file is a base (the whole text with its looks, copied from the editor
// a slice at a time between events and written on a worker thread) and a journal after it:
// every edit since, appended and synced on another worker within kSyncMs. A new base is
// copied when the document first differs from its file, when typing pauses with a journal
// of some size, and when the journal cannot take an edit; edits made while it is copied
// and written are kept for the journal after it, and the old file serves until the new one
// is in place. The file goes when the document is saved, undone back to its file, or
// closed.
class DocumentRecovery : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPauseMs = 2000;
    static constexpr int kSyncMs = 500;
    // Copying a base: at most this long a turn of the event loop, in calls of kSliceBytes.
    static constexpr int kSliceMs = 4;
    static constexpr int kSliceBytes = 128 << 10; // reading looks may write them first: ~1 ms
    // Edits covering more bytes than this go into a new base rather than the journal.
    static constexpr qint64 kLargestEdits = 4 << 20;
    // A failed write is tried again after this long.
    static constexpr int kRetryMs = 5000;

    DocumentRecovery(frmDocument &document, RecoveryFolder &folder, int number);

    // The document as a recovery file keeps it.
    static RecoveryRecord recordOf(const frmDocument &document);
    // From any thread, the event loop's too while it is held (the program ends without it):
    // blocks until the bases and journal entries handed to the workers so far are on disk,
    // or the deadline has passed (false then). It reads no document.
    static bool waitForWorkers(QDeadlineTimer deadline);
    // Writes the whole file at once on this thread, when modified (the program is about to
    // end). False on failure.
    bool writeNow();
    // Brings the file up to date before a save: the journal's edits on disk, or the whole
    // file written when there is no base to add them to. False on failure.
    bool keepNow();
    // Starts copying a new base now instead of after the pause (tests, benchmarks).
    void copySoon();
    // A base is being copied or written.
    bool copying() const { return m_phase != Phase::Idle; }
    // A new base is due once typing pauses.
    bool waiting() const { return m_pause.isActive(); }
    // The file on disk holds every edit so far: nothing is copied, written or waiting.
    bool upToDate() const;

signals:
    // A base was handed to the worker.
    void handedOver();
    // A write of the file (its base or its journal) failed, or one succeeded again.
    void failed(const QString &reason);
    void kept();

private:
    enum class Phase { Idle, Copying, Writing };
    struct Meta
    {
        QString caption;
        TextEncoding::Kind encoding = TextEncoding::Utf8;
        bool fromMarkup = false;
        friend bool operator==(const Meta &, const Meta &) = default;
    };
    Meta metaNow() const;
    bool modified() const;
    void changed(const EditorDocument::Change &change);
    void modifiedChanged(bool modified);
    void paused();
    void sync();
    void startBase();
    void copySlice();
    void baseWritten(int document, bool ok, const QString &error);
    void appended(quint64 id, bool written, const QString &error);
    void stop();
    RecoveryEdit editOf(const RecoveryChanges::Span &span, const QList<CharFormat> &looks) const;

    QPointer<frmDocument> m_document;
    RecoveryFolder &m_folder;
    int m_number;
    RecoveryJournal m_journal;
    QTimer m_pause;
    QTimer m_sync;
    QTimer m_slices;
    QTimer m_retry;

    // The file on disk: its base, and the edits since that are not in its journal yet.
    quint64 m_base = 0; // none
    Meta m_baseMeta;
    qint64 m_baseBytes = 0;
    qint64 m_journalBytes = 0;
    RecoveryChanges m_changes;
    bool m_changesLost = false; // edits the journal cannot take: only a new base helps

    // A new base: copied up to m_copied (in positions of the text now), with the edits
    // made since in the part copied, then written.
    Phase m_phase = Phase::Idle;
    qint64 m_copied = 0;
    RecoveryRecord m_record;
    quint64 m_newId = 0;
    RecoveryChanges m_newChanges;
    bool m_newLost = false;
    bool m_failing = false;
};
