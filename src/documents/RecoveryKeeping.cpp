// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/RecoveryKeeping.h"

#include "documents/DocumentHost.h"
#include "documents/DocumentRecovery.h"
#include "documents/RecoveryFolder.h"
#include "documents/RecoveryOffer.h"
#include "documents/UnfinishedSaves.h"
#include "documents/frmDocument.h"
#include "services/AppInfo.h"
#include "services/SettingsStore.h"

#include <QThreadPool>
#include <QTimer>

namespace {
// The wait is in milliseconds, so start() runs again ten seconds after each attempt that found the
// folder unusable.
constexpr int kRetryMs = 10000; // an unusable folder is tried again
constexpr int kNamed = 3;       // files left alone named, then how many more
} // namespace

RecoveryKeeping::RecoveryKeeping(DocumentHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

// Runs again from its own timer until a folder is usable, reading the setting afresh each time, so
// recovery turned off meanwhile ends the attempts. Only the exact value "0" turns it off; a
// missing setting counts as "1".
void RecoveryKeeping::start()
{
    if (m_host.settings().GetSetting(appTitle(), QStringLiteral("Settings"),
                                     QStringLiteral("Recovery"),
                                     QStringLiteral("1")) == QLatin1String("0"))
        return;
    auto *folder = new RecoveryFolder(RecoveryFolder::defaultPath(), this);
    if (!folder->isUsable()) {
        const QString reason = folder->problem();
        reportFailure(reason);
        // The folder's own trouble is filed under this object, a key no keeper can have, so the
        // next successful start can take out just that entry.
        m_unprotected.insert(this, reason);
        showProtection();
        delete folder;
        // Tried again now and then: a full disk freed, a folder made writable.
        QTimer::singleShot(kRetryMs, this, &RecoveryKeeping::start);
        return;
    }
    // Must be set before the loop below, as keep() does nothing while it is null.
    m_folder = folder;
    m_unprotected.remove(this);
    showProtection();
    connect(folder, &RecoveryFolder::written, this, [this](int, bool ok, const QString &error) {
        if (!ok)
            reportFailure(error);
    });
    for (frmDocument *document : m_host.documents())
        keep(*document);
}

// The raised count gives each keeper a document number not used before in this run, so two
// documents do not share a recovery file. The keeper is looked up later as a direct child of its
// document, not through a list here.
void RecoveryKeeping::keep(frmDocument &document)
{
    if (!m_folder)
        return;
    auto *keeper = new DocumentRecovery(document, *m_folder, ++m_count);
    connect(keeper, &DocumentRecovery::failed, this, [this, keeper](const QString &reason) {
        m_unprotected.insert(keeper, reason);
        showProtection();
    });
    // The keeper serves only as a key here and is not dereferenced, so this may also run as its
    // document closes. remove() returns false when there was no entry, which spares a needless
    // signal.
    const auto protectedAgain = [this, keeper] {
        if (m_unprotected.remove(keeper))
            showProtection();
    };
    connect(keeper, &DocumentRecovery::kept, this, protectedAgain);
    // Not destroyed(): documents may outlive the frame's members while it is taken apart.
    connect(&document, &frmDocument::closed, this, protectedAgain);
    // Changes made before the keeper existed, as when the folder became usable late, would
    // otherwise have no copy yet.
    if (document.isModified())
        keeper->copySoon();
}

// With several entries the hash's order decides which reason is shown; once that one is removed,
// another takes its place, and the empty string goes out only after the last.
void RecoveryKeeping::showProtection()
{
    emit unprotectedChanged(m_unprotected.isEmpty() ? QString() : m_unprotected.cbegin().value());
}

void RecoveryKeeping::reportFailure(const QString &reason)
{
    // Once a run: the program goes on without it.
    if (m_failureShown)
        return;
    m_failureShown = true;
    emit note(QStringLiteral("Unsaved work cannot be kept for recovery: %1").arg(reason));
}

bool RecoveryKeeping::keepNow()
{
    if (!m_folder)
        return true;
    // Background writes first, so none lands after these.
    QThreadPool::globalInstance()->waitForDone();
    bool ok = true;
    // The call stands before "&& ok" so that one failure does not keep the remaining documents
    // from being written.
    for (frmDocument *document : m_host.documents())
        ok = keepNow(*document) && ok;
    return ok;
}

// A document without a keeper counts as success, since there is nothing to write for it.
bool RecoveryKeeping::keepNow(frmDocument &document)
{
    auto *keeper = document.findChild<DocumentRecovery *>(QString(), Qt::FindDirectChildrenOnly);
    return !keeper || keeper->writeNow();
}

void RecoveryKeeping::stopHearing()
{
    for (frmDocument *document : m_host.documents())
        for (auto *keeper :
             document->findChildren<DocumentRecovery *>(QString(), Qt::FindDirectChildrenOnly))
            disconnect(keeper, nullptr, this, nullptr);
}

// Unfinished saves are offered even when recovery is off; only the second half needs the folder,
// so start() has to come first.
void RecoveryKeeping::offer()
{
    QStringList ignored;
    UnfinishedSaves::offer(m_host, QString(), &ignored);
    if (m_folder) {
        RecoveryOffer::offer(m_host, *m_folder);
        // Read after the offer, because it is the offer's call to orphans() that fills this list.
        ignored += m_folder->ignored();
    }
    // Named once, at start; they stay as they are.
    if (!ignored.isEmpty()) {
        QString names = ignored.mid(0, kNamed).join(QStringLiteral("; "));
        if (ignored.size() > kNamed)
            names += QStringLiteral(" and %1 more").arg(ignored.size() - kNamed);
        emit note(QStringLiteral("Left alone, as Tintpad did not write them or another "
                                 "user could have changed them: %1.")
                      .arg(names));
    }
}
