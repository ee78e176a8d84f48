// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/RecoveryRecord.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

// The folder of recovery files: each modified document of a running frame has one there,
// named after the frame, which holds a lock file while it runs. Files are written whole on
// a worker thread and renamed into place, so a reader finds the old version or the new
// one, never a part.
class RecoveryFolder : public QObject
{
    Q_OBJECT

public:
    // The user's state folder (XDG_STATE_HOME, else ~/.local/state) + "tintpad/recovery".
    static QString defaultPath();

    explicit RecoveryFolder(const QString &path, QObject *parent = nullptr);
    ~RecoveryFolder() override;

    QString path() const { return m_path; }
    // The folder could be made (0700) and this frame's lock taken.
    bool isUsable() const { return m_usable; }
    // Why it is not usable, as the end of a sentence.
    QString problem() const { return m_problem; }

    // The file that holds document number n of this frame.
    QString fileFor(int document) const;
    // Writes a record for document n in the background; done() tells how it went.
    void write(int document, RecoveryRecord record);
    // The same, at once on this thread (the program is about to end). False on failure.
    bool writeNow(int document, const RecoveryRecord &record);
    // The document no longer needs its file (saved, discarded, closed): it goes, and a
    // write still under way for it is dropped.
    void remove(int document);

    // Recovery files that no running frame owns, oldest first; damaged ones are renamed
    // aside (to *.damaged) and listed in *damaged. A frame runs while it holds its lock; a
    // lock that is missing, empty, garbage, a link or another user's names no running frame
    // of this user. The files of a frame that ended, half-written ones and its lock go on
    // the way. Only this user's regular files that no one else may write are read (never
    // through a link, never more than a record can hold); others are left alone and
    // listed in ignored().
    struct Orphan
    {
        QString file;
        RecoveryRecord record;
    };
    QList<Orphan> orphans(QStringList *damaged) const;
    // What the last orphans() left alone, each with the reason.
    QStringList ignored() const { return m_ignored; }
    // Removes orphan files once recovered or discarded, with the locks of frames left
    // without files.
    void removeOrphans(const QList<Orphan> &orphans) const;

signals:
    // A background write ended: ok, or the reason it failed.
    void written(int document, bool ok, const QString &error);

private:
    struct Shared;
    QString m_path;
    QString m_frame; // this frame's name in the folder
    bool m_usable = false;
    QString m_problem;
    mutable QStringList m_ignored;
    std::unique_ptr<QLockFile> m_lock;
    std::shared_ptr<Shared> m_shared;
};
