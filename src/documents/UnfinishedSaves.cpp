// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/UnfinishedSaves.h"

#include "documents/DocumentHost.h"
#include "services/MessageBox.h"
#include "text/InPlaceSave.h"

#include <QDir>

namespace UnfinishedSaves {

// Goes through the saves that InPlaceSave reports as unfinished and asks about each in turn. The
// answer decides which InPlaceSave call follows: restore, keepNew or, for any other answer, none,
// which leaves that save as it was found. A restore that fails is reported and the loop goes on to
// the next save.
void offer(DocumentHost &host, const QString &path, QStringList *ignored)
{
    using B = MessageBox::Button;
    for (const InPlaceSave::Unfinished &save : InPlaceSave::unfinished(path, ignored)) {
        // Both paths go into one arg() call, so a "%2" inside the first path stays text and is not
        // filled with the second.
        const QString text =
            QStringLiteral(
                "Tintpad was stopped while it saved \"%1\" into the file itself, so the file may "
                "be part "
                "new text and part old. Its old version is whole in \"%2\".\n\nPut the old version "
                "back, or keep the file as it is now?")
                .arg(QDir::toNativeSeparators(save.target), QDir::toNativeSeparators(save.backup));
        switch (host.messageBox().choose(text, {B::Restore, B::Keep, B::Later}, B::Restore)) {
        case B::Restore: {
            QString reason;
            if (!InPlaceSave::restore(save, &reason))
                host.messageBox().show(
                    QStringLiteral("Cannot put back the old version of \"%1\".\n%2\nIt is still "
                                   "in \"%3\".")
                        .arg(QDir::toNativeSeparators(save.target), reason,
                             QDir::toNativeSeparators(save.backup)));
            break;
        }
        case B::Keep:
            InPlaceSave::keepNew(save);
            break;
        default:
            break;
        }
    }
}

} // namespace UnfinishedSaves
