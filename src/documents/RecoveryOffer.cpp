// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/RecoveryOffer.h"

#include "documents/DocumentHost.h"
#include "documents/RecoveryFolder.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "services/MessageBox.h"
#include "text/TextEncoding.h"

#include <QDir>
#include <QStringList>

namespace RecoveryOffer {

void restore(frmDocument &document, const RecoveryRecord &record)
{
    RichTextBox &editor = *document.rtfText();
    editor.setStyledBytes(record.bytes, record.styles, record.formats);
    editor.setFileEncoding(TextEncoding(TextEncoding::Kind(record.encoding)));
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
    const QList<RecoveryFolder::Orphan> orphans = folder.orphans(&damaged);
    if (orphans.isEmpty() && damaged.isEmpty())
        return 0;
    QStringList aside;
    for (const QString &file : damaged)
        aside << QDir::toNativeSeparators(file);
    const QString damagedNote =
        damaged.isEmpty()
            ? QString()
            : QStringLiteral("\n\nThese recovery files are damaged and were kept aside:\n%1")
                  .arg(aside.join(QLatin1Char('\n')));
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
                 orphans.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                 names.join(QLatin1Char('\n')), damagedNote);
    using B = MessageBox::Button;
    switch (host.messageBox().choose(text, {B::Recover, B::Discard, B::Later}, B::Recover)) {
    case B::Recover:
        for (const RecoveryFolder::Orphan &orphan : orphans)
            restore(*host.CreateDocumentWindow(), orphan.record);
        for (const RecoveryFolder::Orphan &orphan : orphans)
            host.captionTaken(orphan.record.caption);
        // The recovered documents are this frame's now: their files before the old ones go.
        host.keepRecoveryNow();
        folder.removeOrphans(orphans);
        return int(orphans.size());
    case B::Discard:
        folder.removeOrphans(orphans);
        return 0;
    default:
        return 0;
    }
}

} // namespace RecoveryOffer
