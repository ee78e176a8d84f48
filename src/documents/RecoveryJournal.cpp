// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/RecoveryJournal.h"

#include "richtext/RecoveryRecord.h"
#include "text/SafeWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using SafeWrite::systemError;

// One thread for the appends of every document, one after another, made with the first
// journal and kept: making a thread in the middle of work on a huge document held the
// window 50 ms.
QThreadPool &appendThread()
{
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        p->start([] {});
        return p;
    }();
    return *pool;
}
} // namespace

// The file the worker appends to, kept open between appends; only the worker touches it.
struct RecoveryJournal::File
{
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    quint64 id = 0;
    std::atomic<bool> failed = false;

    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    ~File() { close(); }

    // Open on the file at path when it is this user's regular file and begins with the
    // record id names; false when it is not (or is gone).
    bool reach(const QByteArray &path, quint64 wanted)
    {
        struct stat now
        {
        };
        if (::lstat(path.constData(), &now) != 0 || !S_ISREG(now.st_mode)) {
            close();
            return false;
        }
        if (fd >= 0 && now.st_dev == device && now.st_ino == inode)
            return id == wanted;
        close();
        // Not blocking: should a FIFO have taken the name meanwhile, the open does not wait.
        fd = ::open(path.constData(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        struct stat opened
        {
        };
        if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_uid != ::getuid()) {
            close();
            return false;
        }
        char head[RecoveryFile::kHeadSize];
        const ssize_t got = ::pread(fd, head, sizeof head, 0);
        const std::optional<quint64> found =
            got == ssize_t(sizeof head) ? RecoveryFile::idOf(QByteArrayView(head, sizeof head))
                                        : std::nullopt;
        if (!found) {
            close();
            return false;
        }
        device = opened.st_dev;
        inode = opened.st_ino;
        id = *found;
        return id == wanted;
    }

    // Appends bytes and syncs them; on failure the file is cut back to where it was, so no
    // part of an entry is left for a later one to follow.
    bool write(const QByteArray &bytes, QString *error)
    {
        struct stat before
        {
        };
        if (::fstat(fd, &before) != 0) {
            *error = systemError();
            return false;
        }
        if (!SafeWrite::writeAll(fd, bytes, error)) {
            if (::ftruncate(fd, before.st_size) != 0)
                close();
            return false;
        }
        if (::fdatasync(fd) != 0) {
            *error = systemError();
            if (::ftruncate(fd, before.st_size) != 0)
                close();
            return false;
        }
        return true;
    }
};

RecoveryJournal::RecoveryJournal(QObject *parent)
    : QObject(parent)
    , m_pool(appendThread())
    , m_file(std::make_shared<File>())
{
}

// Appends still to come keep their file open themselves, and tell no one once this is gone.
RecoveryJournal::~RecoveryJournal() = default;

void RecoveryJournal::append(const QString &path, quint64 id, QByteArray entries)
{
    QPointer<RecoveryJournal> self(this);
    m_pool.start(
        [self, file = m_file, path = QFile::encodeName(path), id, entries = std::move(entries)] {
            QString error;
            bool written = false;
            if (file->reach(path, id))
                written = file->write(entries, &error);
            if (!error.isEmpty())
                file->failed = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, id, written, error] {
                    if (self)
                        emit self->appended(id, written, error);
                },
                Qt::QueuedConnection);
        });
}

bool RecoveryJournal::waitForDone()
{
    m_pool.waitForDone();
    return !m_file->failed.exchange(false);
}

bool RecoveryJournal::waitForAll(int msecs)
{
    return appendThread().waitForDone(msecs);
}
