// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/FileStamp.h"

#include <QByteArrayView>
#include <QString>

// What a document last read from or wrote to its file: the file's stamp and a hash of
// its bytes, taken when that happened. Checked against the disk before a write and when
// the file is seen to change, it tells whether someone else has changed the file since.
// The stamp decides when it can; the bytes decide where the times say nothing (the file
// was written within the last moments before the record, when a rewrite in the same
// clock tick keeps every time), or where only the times moved.
class FileRecord
{
public:
    enum class Disk { Same, Changed, Gone, Unreadable };

    FileRecord() = default; // no record: the document has not read or written a file
    FileRecord(const FileStamp &stamp, quint64 hash, qint64 recordedNs = FileStamp::nowNs());
    // The file at path right after bytes were written to it.
    static FileRecord afterWrite(const QString &path, QByteArrayView bytes);
    // The file at path as it is now, its bytes read to hash them; none when it cannot be.
    static FileRecord ofFileNow(const QString &path);

    bool isSet() const { return m_stamp.exists; }
    const FileStamp &stamp() const { return m_stamp; }
    quint64 hash() const { return m_hash; }

    // The file changed while it was being read: what was read may be only part of it.
    bool changedWhileRead() const { return m_changedWhileRead; }
    void setChangedWhileRead(bool changed) { m_changedWhileRead = changed; }

    // The file at path now, against this record; *seen gets the stamp looked at.
    Disk compare(const QString &path, FileStamp *seen = nullptr) const;
    // The disk was found the Same under stamp seen (only its times moved, it was replaced
    // by the same bytes, or its bytes were read to be sure): the next check starts from
    // there, and trusts that stamp once its times are old enough to say something.
    void refresh(const FileStamp &seen, qint64 nowNs = FileStamp::nowNs())
    {
        m_stamp = seen;
        m_recordedNs = nowNs;
    }

    // How long after a write its times stop saying whether it was written again: the
    // coarsest file times in use (FAT) step by 2 s, Linux's by a clock tick.
    static constexpr qint64 kTimesSayNothingNs = 2'000'000'000;

private:
    bool timesSayNothing() const;

    FileStamp m_stamp;
    quint64 m_hash = 0;
    qint64 m_recordedNs = 0;
    bool m_changedWhileRead = false;
};
