// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/FileRecord.h"

#include "text/ContentHash.h"

#include <QFile>

#include <unistd.h>

// Tells whether a file still matches its record, going from cheap evidence to costly: existence,
// stamp, size, then a hash of the bytes. compare() returns at the first step that settles it.
// ofFileNow() stamps the file on both sides of the hashing and gives an empty record if the stamps
// differ.
FileRecord::FileRecord(const FileStamp &stamp, quint64 hash, qint64 recordedNs)
    : m_stamp(stamp)
    , m_hash(hash)
    , m_recordedNs(recordedNs)
{
}

FileRecord FileRecord::afterWrite(const QString &path, QByteArrayView bytes)
{
    return FileRecord(FileStamp::ofPath(path), ContentHash::of(bytes));
}

FileRecord FileRecord::ofFileNow(const QString &path)
{
    const FileStamp before = FileStamp::ofPath(path);
    const std::optional<quint64> hash = ContentHash::ofFile(path);
    // Changed while hashed: the hash may mix two versions.
    if (!before.exists || !hash || FileStamp::ofPath(path) != before)
        return {};
    return FileRecord(before, *hash);
}

bool FileRecord::timesSayNothing() const
{
    // Recorded at 10.0 s, a change at 8.5 s leaves a gap of 1.5 s, under the 2 s needed. A file
    // time later than the record makes the gap negative, which counts as too short too.
    return m_recordedNs - m_stamp.modifiedNs < kTimesSayNothingNs ||
           m_recordedNs - m_stamp.changedNs < kTimesSayNothingNs;
}

FileRecord::Disk FileRecord::compare(const QString &path, FileStamp *seen) const
{
    const FileStamp now = FileStamp::ofPath(path);
    if (seen)
        *seen = now;
    if (!now.exists)
        return Disk::Gone;
    if (!isSet())
        return Disk::Changed;
    const bool readable = ::access(QFile::encodeName(path).constData(), R_OK) == 0;
    if (m_changedWhileRead)
        return readable ? Disk::Changed : Disk::Unreadable;
    if (now == m_stamp && !timesSayNothing())
        return Disk::Same;
    if (!readable)
        return Disk::Unreadable;
    if (now.size != m_stamp.size)
        return Disk::Changed;
    const std::optional<quint64> hash = ContentHash::ofFile(path);
    if (!hash)
        return Disk::Unreadable;
    return *hash == m_hash ? Disk::Same : Disk::Changed;
}
