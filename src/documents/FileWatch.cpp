// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/FileWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Files are held under their absolute path, so a relative and an absolute spelling share one
// entry. Symbolic links are not resolved, and the file need not exist.
QString key(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

QString limitReached()
{
    return QStringLiteral("the system's limit on watched files is reached "
                          "(fs.inotify.max_user_watches)");
}

// Qt falls back to looking at every file each second when the system gives it no
// inotify instance; the program rather watches nothing than poll.
bool inotifyAvailable()
{
    const int fd = ::inotify_init1(IN_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

FileWatch::FileWatch(QObject *parent)
    : QObject(parent)
{
}

// True once there is a watcher. A failed probe leaves its reason in m_unavailable, so later calls
// return false without probing again.
bool FileWatch::start()
{
    // Made with the first file, so a frame that opens none holds no inotify instance.
    if (m_watcher || !m_unavailable.isEmpty())
        return m_watcher != nullptr;
    if (!inotifyAvailable()) {
        m_unavailable = QStringLiteral("the system gives no more file watches to this user "
                                       "(fs.inotify.max_user_instances)");
        return false;
    }
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::onFileChanged);
    return true;
}

bool FileWatch::arm(const QString &path, Entry &entry)
{
    // Cleared first, so every early return below leaves the entry reading as unwatched.
    entry.armedOn = FileStamp();
    if (!start())
        return false;
    if (m_watcher->files().contains(path))
        m_watcher->removePath(path);
    // Taken before the watch is added: should the file be replaced in between, the stamp is of the
    // old one, and the next change arms the watch anew.
    const FileStamp stamp = FileStamp::ofPath(path);
    if (!stamp.exists)
        return true; // gone: rearm() looks again
    if (!m_watcher->addPath(path))
        return false;
    entry.armedOn = stamp;
    return true;
}

bool FileWatch::add(const QString &path)
{
    const QString name = key(path);
    Entry &entry = m_files[name];
    // The holder counts even when arming fails, so each add() needs its remove(). Later holders
    // neither try again nor emit notWatched(); a file that is absent does not count as a failure.
    if (entry.holders++ > 0)
        return entry.armedOn.exists || !FileStamp::ofPath(name).exists;
    if (arm(name, entry))
        return true;
    emit notWatched(name, whyNotWatched());
    return false;
}

void FileWatch::remove(const QString &path)
{
    const QString name = key(path);
    auto it = m_files.find(name);
    // With two holders the first call leaves one and returns; the second drops the watch and the
    // entry.
    if (it == m_files.end() || --it->holders > 0)
        return;
    if (m_watcher && m_watcher->files().contains(name))
        m_watcher->removePath(name);
    m_files.erase(it);
}

QString FileWatch::whyNotWatched() const
{
    return m_unavailable.isEmpty() ? limitReached() : m_unavailable;
}

bool FileWatch::isWatched(const QString &path) const
{
    const auto it = m_files.constFind(key(path));
    return it != m_files.constEnd() && it->armedOn.exists;
}

int FileWatch::watchedCount() const
{
    int count = 0;
    for (const Entry &entry : m_files)
        count += entry.armedOn.exists ? 1 : 0;
    return count;
}

void FileWatch::rearm()
{
    // Collected first and told afterwards, since a slot on changed() may call add() or remove()
    // and so upset the iteration over m_files.
    QStringList back;
    for (auto it = m_files.begin(); it != m_files.end(); ++it)
        if (!it->armedOn.exists && FileStamp::ofPath(it.key()).exists && arm(it.key(), *it))
            back << it.key();
    for (const QString &path : back)
        emit changed(path);
}

void FileWatch::onFileChanged(const QString &path)
{
    auto it = m_files.find(path);
    if (it == m_files.end())
        return;
    // Renamed over, or removed: the watch was on a file that is no longer at path.
    const FileStamp now = FileStamp::ofPath(path);
    // If the file is gone, arm() leaves an empty stamp, which is what rearm() looks for.
    if (!now.sameFile(it->armedOn) || !m_watcher->files().contains(path))
        arm(path, *it);
    emit changed(path);
}
