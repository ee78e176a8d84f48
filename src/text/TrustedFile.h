// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file of the program's own state (a recovery file, a save journal, a lock, a backup)
// opened for reading only when it is what the program writes there: a regular file of
// this user that no one else may write, reached without following a link. The open never
// blocks (a FIFO in its place is refused, not waited on) and reads are bounded, so a
// device or a huge file put there costs nothing.
class TrustedFile
{
public:
    TrustedFile() = default;
    ~TrustedFile();
    TrustedFile(const TrustedFile &) = delete;
    TrustedFile &operator=(const TrustedFile &) = delete;

    // False with *error when the file is missing or not to be trusted.
    bool open(const QString &path, QString *error);
    int handle() const { return m_fd; }
    // Its size when it was opened.
    qint64 size() const { return m_size; }
    // The whole file, when it holds at most limit bytes; none with *error otherwise.
    std::optional<QByteArray> readAll(qint64 limit, QString *error);
    void close();

    // Opens path and reads it whole, at most limit bytes.
    static std::optional<QByteArray> read(const QString &path, qint64 limit, QString *error);

    // Removes a name of the program's own state: a link itself, never what it points to;
    // a regular file only when it is this user's.
    static void removeOwn(const QString &path);

private:
    int m_fd = -1;
    qint64 m_size = 0;
};
