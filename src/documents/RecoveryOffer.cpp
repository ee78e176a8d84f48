// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/RecoveryOffer.h"

#include "documents/DocumentHost.h"
#include "documents/LongWork.h"
#include "documents/RecoveryFolder.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "services/MessageBox.h"
#include "text/TextEncoding.h"

#include <QDir>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace {
// Names listed in the question; past them it says how many more, so it fits any screen.
constexpr int kNamesShown = 10;
// Old files are removed this many at a time once their documents' own files are written.
constexpr int kRemovedTogether = 50;

QString listed(const QStringList &names)
{
    QStringList shown = names.mid(0, kNamesShown);
    if (names.size() > kNamesShown)
        shown << QStringLiteral("and %1 more").arg(names.size() - kNamesShown);
    return shown.join(QLatin1Char('\n'));
}

// Recover, a few documents a turn: each opens, its file under this frame is written, and
// only then does the old file go. Cancel keeps the files not yet opened for a later start;
// an old file whose new copy could not be written stays too.
struct Recovering
{
    DocumentHost &host;
    RecoveryFolder &folder;
    QList<RecoveryFolder::Orphan> orphans;
    qsizetype next = 0;
    QList<RecoveryFolder::Orphan> kept = {}; // written anew: their old files may go
    QStringList captions = {};

    void removeKept()
    {
        folder.removeOrphans(kept);
        kept.clear();
    }
    // The numbers of the recovered "Document N" are taken once all are open, as the windows
    // opened for them count too.
    void finish()
    {
        removeKept();
        for (const QString &caption : std::as_const(captions))
            host.captionTaken(caption);
    }
    void open()
    {
        RecoveryFolder::Orphan &orphan = orphans[next++];
        frmDocument &document = *host.CreateDocumentWindow();
        RecoveryOffer::restore(document, orphan.record);
        captions << orphan.record.caption;
        orphan.record = RecoveryRecord(); // its text is in the document now
        if (host.keepRecoveryNow(document))
            kept << orphan;
        if (kept.size() >= kRemovedTogether)
            removeKept();
    }
};
} // namespace

namespace RecoveryOffer {

void restore(frmDocument &document, const RecoveryRecord &record)
{
    RichTextBox &editor = *document.rtfText();
    editor.setStyledBytes(record.bytes, record.styles, record.formats);
    editor.setFileEncoding(TextEncoding(record.encoding));
    editor.setLoadedFromMarkup(record.fromMarkup);
    document.setCaption(record.caption);
    // Its file as it is now is what a later change by someone else is told against.
    if (document.namesFile())
        document.setFileRecord(FileRecord::ofFileNow(record.caption));
    document.markUnsaved();
}

int offer(DocumentHost &host, RecoveryFolder &folder)
{
    QStringList damaged;
    QList<RecoveryFolder::Orphan> orphans = folder.orphans(&damaged);
    if (orphans.isEmpty() && damaged.isEmpty())
        return 0;
    QStringList aside;
    for (const QString &file : damaged)
        aside << QDir::toNativeSeparators(file);
    const QString damagedNote =
        damaged.isEmpty()
            ? QString()
            : QStringLiteral("\n\nThese recovery files are damaged and were kept aside:\n%1")
                  .arg(listed(aside));
    if (orphans.isEmpty()) {
        host.messageBox().show(
            QStringLiteral("Tintpad ended without saving some work, but its recovery files "
                           "cannot be read.") +
            damagedNote);
        return 0;
    }
    QStringList names;
    for (const RecoveryFolder::Orphan &orphan : orphans)
        names << orphan.record.caption;
    const QString text =
        QStringLiteral("Tintpad ended without saving %1. Recover %2?\n\n%3%4")
            .arg(orphans.size() == 1 ? QStringLiteral("1 document")
                                     : QStringLiteral("%1 documents").arg(orphans.size()),
                 orphans.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"), listed(names),
                 damagedNote);
    using B = MessageBox::Button;
    switch (host.messageBox().choose(text, {B::Recover, B::Discard, B::Later}, B::Recover)) {
    case B::Recover: {
        const int count = int(orphans.size());
        auto work = std::make_shared<Recovering>(Recovering{host, folder, std::move(orphans)});
        // The first opens now; the work runs on its editor, which stays locked meanwhile.
        work->open();
        if (work->next == count) {
            work->finish();
            return count;
        }
        RichTextBox &anchor = *host.ActiveForm()->rtfText();
        auto *longWork = new LongWork(anchor, QStringLiteral("Recovering documents..."),
                                      LongWork::Edits::Locked, &folder);
        QObject::connect(longWork, &LongWork::finished, &folder, [work, longWork] {
            work->finish();
            longWork->deleteLater();
        });
        longWork->start(
            [work, longWork, count] {
                work->open();
                longWork->setProgress(work->next, count);
                return work->next < count;
            },
            LongWork::First::AtOnce);
        return count;
    }
    case B::Discard:
        folder.removeOrphans(orphans);
        return 0;
    default:
        return 0;
    }
}

} // namespace RecoveryOffer
