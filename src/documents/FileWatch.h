// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/FileStamp.h"

#include <QHash>
#include <QObject>
#include <QString>

class QFileSystemWatcher;

// The frame's watch on the files its documents hold: one inotify watch a file, however
// many documents hold it, and nothing at all while nothing changes (no timer looks at the
// files). A program that replaces a file by renaming a new one over it ends the watch on
// the old file; the watch is then armed again on the new one. A file that is gone is
// armed again by rearm() once it is back.
class FileWatch : public QObject
{
    Q_OBJECT

public:
    explicit FileWatch(QObject *parent = nullptr);

    // One more holder of path. False when the file is not watched (the system's limit on
    // watches is reached, or it gives the program none), which notWatched() tells too.
    bool add(const QString &path);
    // One holder fewer; the watch ends with the last.
    void remove(const QString &path);
    bool isWatched(const QString &path) const;
    // How many files have a watch on them.
    int watchedCount() const;
    // Arms the watch again on files that came back since they went; each that did is told
    // by changed().
    void rearm();

    // Why files are not watched at all, empty while they are (or none was asked for yet).
    QString unavailableReason() const { return m_unavailable; }
    // Why a file that is there has no watch.
    QString whyNotWatched() const;

signals:
    // Something happened to the file at path (written, replaced, removed, its mode set).
    void changed(const QString &path);
    void notWatched(const QString &path, const QString &reason);

private:
    struct Entry
    {
        int holders = 0;
        FileStamp armedOn; // the file the watch is on; not existing when none is
    };
    bool start();
    bool arm(const QString &path, Entry &entry);
    void onFileChanged(const QString &path);

    QFileSystemWatcher *m_watcher = nullptr;
    QString m_unavailable;
    QHash<QString, Entry> m_files;
};
