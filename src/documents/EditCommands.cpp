// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/EditCommands.h"

#include "documents/DocumentHost.h"
#include "documents/frmDocument.h"
#include "services/Clipboard.h"
#include "editor/RichTextBox.h"

namespace {
RichTextBox *activeEditor(DocumentHost &host)
{
    frmDocument *document = host.ActiveForm();
    return document ? document->rtfText() : nullptr;
}
} // namespace

namespace EditCommands {

void Copy(DocumentHost &host)
{
    if (RichTextBox *editor = activeEditor(host))
        host.clipboard().SetText(editor->SelRTF());
}

void Cut(DocumentHost &host)
{
    RichTextBox *editor = activeEditor(host);
    if (!editor)
        return;
    host.clipboard().SetText(editor->SelRTF());
    editor->setSelText(QString());
}

void Paste(DocumentHost &host)
{
    // Markup from Copy comes back with its colours; any other text arrives as it is, in the
    // colour at the insertion point.
    if (RichTextBox *editor = activeEditor(host))
        editor->setSelRTF(host.clipboard().GetText());
}

} // namespace EditCommands
