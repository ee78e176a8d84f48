// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/OutsideChanges.h"

#include "documents/DocumentHost.h"
#include "documents/FileCommands.h"
#include "documents/FileWatch.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "services/MessageBox.h"
#include "text/FileRecord.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

OutsideChanges::OutsideChanges(DocumentHost &host, QWidget &frame, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_frame(frame)
    , m_watch(new FileWatch(this))
{
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &OutsideChanges::tellPending);
    connect(m_watch, &FileWatch::changed, this, &OutsideChanges::onChanged);
    m_frame.installEventFilter(this);
}

QString OutsideChanges::goneNote(const QString &path)
{
    return QStringLiteral("%1 is no longer there: it was deleted or moved away. Save writes "
                          "it again.")
        .arg(QFileInfo(path).fileName());
}

QString OutsideChanges::unreadableNote(const QString &path)
{
    return QStringLiteral("%1 can no longer be read. The document keeps its text.")
        .arg(QFileInfo(path).fileName());
}

QString OutsideChanges::notWatchedNote(const QString &path, const QString &reason)
{
    return QStringLiteral("Changes to %1 by other programs are not watched: %2. Save still "
                          "asks before writing over them.")
        .arg(QFileInfo(path).fileName(), reason);
}

QString OutsideChanges::changedQuestion(const QString &path, bool modified)
{
    const QString name = QFileInfo(path).fileName();
    return modified ? QStringLiteral("%1 was changed by another program, and this document has "
                                     "changes that are not saved. Reload it from the file and "
                                     "lose your changes?")
                          .arg(name)
                    : QStringLiteral("%1 was changed by another program. Reload it from the "
                                     "file?")
                          .arg(name);
}

void OutsideChanges::track(frmDocument &document)
{
    frmDocument *key = &document;
    m_documents.insert(key, Watched());
    connect(&document, &frmDocument::fileChanged, this, [this, key] { follow(key); });
    connect(document.rtfText(), &RichTextBox::edited, this, [this] { m_sinceEdit.restart(); });
    connect(&document, &QObject::destroyed, this, [this, key] {
        const auto it = m_documents.find(key);
        if (it == m_documents.end())
            return;
        if (!it->path.isEmpty())
            m_watch->remove(it->path);
        m_documents.erase(it);
    });
    follow(key);
}

void OutsideChanges::follow(frmDocument *document)
{
    const auto it = m_documents.find(document);
    if (it == m_documents.end())
        return;
    const QString path = document->namesFile() && document->fileRecord().isSet()
                             ? QFileInfo(document->caption()).absoluteFilePath()
                             : QString();
    if (path != it->path) {
        if (!it->path.isEmpty())
            m_watch->remove(it->path);
        *it = Watched();
        it->path = path;
        if (!path.isEmpty())
            m_watch->add(path);
    }
    // Not a failure: the check before every write still guards the file. Said in the
    // document's own note while nothing more pressing is.
    if (!path.isEmpty() && !m_watch->isWatched(path) && FileStamp::ofPath(path).exists &&
        document->fileNote().isEmpty())
        document->setFileNote(notWatchedNote(path, m_watch->whyNotWatched()));
}

void OutsideChanges::onChanged(const QString &path)
{
    QList<frmDocument *> holders;
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it)
        if (it->path == path)
            holders << it.key();
    for (frmDocument *document : holders)
        check(document);
}

void OutsideChanges::check(frmDocument *document)
{
    const auto it = m_documents.find(document);
    if (it == m_documents.end() || it->path.isEmpty())
        return;
    const QString path = it->path;
    FileStamp seen;
    const FileRecord &record = document->fileRecord();
    const FileRecord::Disk disk = record.compare(path, &seen);
    // A note of an earlier state of the file goes once the file is back.
    const QString note = document->fileNote();
    if (disk != FileRecord::Disk::Gone && disk != FileRecord::Disk::Unreadable &&
        (note == goneNote(path) || note == unreadableNote(path)))
        document->setFileNote(QString());
    switch (disk) {
    case FileRecord::Disk::Same: {
        it->pending = false;
        FileRecord refreshed = record;
        refreshed.refresh(seen);
        document->setFileRecord(refreshed);
        return;
    }
    case FileRecord::Disk::Gone:
    case FileRecord::Disk::Unreadable:
        it->pending = false;
        document->setFileNote(disk == FileRecord::Disk::Gone ? goneNote(path)
                                                             : unreadableNote(path));
        document->markUnsaved();
        return;
    case FileRecord::Disk::Changed:
        if (seen == document->changeTold())
            return;
        it->waiting = seen;
        it->pending = true;
        // A moment later: a change that comes as the user switches to another program is
        // told once the frame is active again, not on its way out.
        tellSoon(kSettleMs);
        return;
    }
}

void OutsideChanges::documentActivated()
{
    tellSoon();
}

bool OutsideChanges::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_frame && event->type() == QEvent::WindowActivate) {
        // Files that came back while the frame was away are watched again.
        m_watch->rearm();
        tellSoon();
    }
    return QObject::eventFilter(watched, event);
}

void OutsideChanges::tellSoon(int afterMs)
{
    // Once the event at hand is handled: an activation, a change, a window switch.
    if (!m_pause.isActive() || m_pause.remainingTime() > afterMs)
        m_pause.start(afterMs);
}

void OutsideChanges::tellPending()
{
    if (m_telling || !m_frame.isActiveWindow() || QApplication::activeModalWidget())
        return; // the next activation tells
    if (m_sinceEdit.isValid() && m_sinceEdit.elapsed() < kPauseMs) {
        tellSoon(int(kPauseMs - m_sinceEdit.elapsed()));
        return;
    }
    // Long work (a load, a search, a paste) holds the busy pointer: after it.
    if (QGuiApplication::overrideCursor()) {
        tellSoon(kPauseMs);
        return;
    }
    QPointer<frmDocument> document = m_host.ActiveForm();
    if (!document)
        return;
    auto it = m_documents.find(document.data());
    if (it == m_documents.end() || !it->pending)
        return;
    // What the file holds now: it may be what the document holds again, or gone.
    FileStamp seen;
    if (document->fileRecord().compare(it->path, &seen) != FileRecord::Disk::Changed) {
        check(document);
        return;
    }
    it->pending = false;
    if (seen == document->changeTold())
        return;
    document->setChangeTold(seen);
    const QString path = it->path;
    const bool modified = document->isModified();
    using B = MessageBox::Button;
    const B reload = modified ? B::ReloadLosingChanges : B::Reload;
    const B keep = modified ? B::KeepMine : B::KeepAsIs;
    m_telling = true;
    const B answer = m_host.messageBox().choose(changedQuestion(path, modified), {reload, keep},
                                                modified ? keep : reload);
    m_telling = false;
    if (answer == reload && document)
        FileCommands::Reload(m_host, *document);
    // A change that came while the question was up is told next.
    tellSoon();
}
