// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/CloseQuestions.h"

#include "documents/DocumentHost.h"
#include "documents/FileCommands.h"
#include "documents/frmDocument.h"
#include "services/MessageBox.h"

#include <QStringList>

namespace CloseQuestions {

// Decides whether documents may close, asking only when at least one is modified. Saving goes
// through FileCommands::SaveDocument, whose result becomes the answer. Nothing is closed here: the
// caller acts on the returned value.
bool mayClose(DocumentHost &host, frmDocument &document)
{
    if (!document.isModified())
        return true;
    using B = MessageBox::Button;
    const QString text = QStringLiteral("Save changes to %1?").arg(document.caption());
    switch (host.messageBox().choose(text, {B::Save, B::Discard, B::Cancel}, B::Save)) {
    case B::Save:
        return FileCommands::SaveDocument(host, document);
    case B::Discard:
        return true;
    // Any answer but Save or Discard keeps the document open.
    default:
        return false;
    }
}

bool mayCloseAll(DocumentHost &host, const QList<frmDocument *> &documents)
{
    QList<frmDocument *> modified;
    for (frmDocument *document : documents)
        if (document->isModified())
            modified << document;
    if (modified.isEmpty())
        return true;
    // A single modified document gets the question for one, even when several are closing.
    if (modified.size() == 1)
        return mayClose(host, *modified.first());
    QStringList names;
    for (const frmDocument *document : modified)
        names << document->caption();
    using B = MessageBox::Button;
    // The names go in last, so a "%1" inside a caption is not taken for a placeholder.
    const QString text = QStringLiteral("Save changes to these %1 documents?\n\n%2")
                             .arg(modified.size())
                             .arg(names.join(QLatin1Char('\n')));
    switch (host.messageBox().choose(text, {B::SaveAll, B::DiscardAll, B::Cancel}, B::SaveAll)) {
    case B::SaveAll:
        // The first that is not saved stops the close; those saved before it stay saved.
        for (frmDocument *document : modified)
            if (!FileCommands::SaveDocument(host, *document))
                return false;
        return true;
    // Discarding leaves the documents marked as modified, so asking again before they close would
    // repeat the question.
    case B::DiscardAll:
        return true;
    default:
        return false;
    }
}

} // namespace CloseQuestions
