// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/RecoveryRecord.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class RecoveryFolder;
class frmDocument;

// Keeps a modified document's recovery file up to date: a couple of seconds after typing
// pauses, and at least every half minute while it goes on. The copy of the text is taken
// a slice at a time from the event loop (started over when the text changes in between)
// and written on a worker thread. The file goes when the document is saved, undone back
// to its file, or closed.
class DocumentRecovery : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPauseMs = 2000;
    static constexpr int kLongestMs = 30000;
    // Bytes copied a turn of the event loop: a few milliseconds' work.
    static constexpr int kSliceBytes = 1 << 19;

    DocumentRecovery(frmDocument &document, RecoveryFolder &folder, int number);

    // The document as a recovery file keeps it.
    static RecoveryRecord recordOf(const frmDocument &document);
    // Copies and writes the file at once, when modified (the program is about to end).
    bool writeNow();
    // Starts a copy now instead of after the pause (tests, benchmarks).
    void copySoon();
    bool copying() const { return m_copying; }
    // A copy is due once typing pauses.
    bool waiting() const { return m_pause.isActive(); }

signals:
    // A snapshot was handed to the worker.
    void handedOver();

private:
    void edited();
    void modifiedChanged(bool modified);
    void copySlice();
    void stop();

    QPointer<frmDocument> m_document;
    RecoveryFolder &m_folder;
    int m_number;
    QTimer m_pause;
    QTimer m_longest;
    QTimer m_slices;
    bool m_copying = false;
    int m_copied = 0;
    quint64 m_changesAtStart = 0;
    RecoveryRecord m_record;
};
