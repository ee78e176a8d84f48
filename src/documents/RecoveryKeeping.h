// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class DocumentHost;
class RecoveryFolder;
class frmDocument;

// The recovery files of a frame's documents: the folder, a keeper for each document, what
// cannot be kept just now and why, and the offer at start of what a frame that ended left.
class RecoveryKeeping : public QObject
{
    Q_OBJECT

public:
    RecoveryKeeping(DocumentHost &host, QObject *parent);

    // Opens the folder unless recovery is turned off ("Recovery" = "0" in the settings);
    // a folder that cannot be used is tried again now and then.
    void start();
    // Null when recovery is turned off or its folder cannot be used.
    RecoveryFolder *folder() const { return m_folder; }
    // Gives a document its recovery file, and hears whether that can be written. Documents
    // given none while the folder could not be used get theirs once it can.
    void keep(frmDocument &document);
    // Writes the files of every modified document now, on this thread; false when one
    // could not be written.
    bool keepNow();
    bool keepNow(frmDocument &document);
    // The frame is being taken apart: its documents' keepers, which outlive its members,
    // are no longer heard.
    void stopHearing();
    // Offers back what a frame that ended without saving left in the folder, and the old
    // versions of files whose save into the file itself a crash cut off.
    void offer();

signals:
    // The reason one document or the folder is not protected just now; empty when all are.
    void unprotectedChanged(const QString &reason);
    // A short note for the user: the first failure of a run, the files left alone.
    void note(const QString &text);

private:
    void reportFailure(const QString &reason);
    void showProtection();

    DocumentHost &m_host;
    RecoveryFolder *m_folder = nullptr;
    bool m_failureShown = false;
    int m_count = 0;
    // Documents (or the folder, under this object) whose file cannot be written, and why.
    QHash<QObject *, QString> m_unprotected;
};
