// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/EditCommands.h"

#include "colouring/GetColors.h"
#include "colouring/ParseColourNumber.h"
#include "documents/BusyWork.h"
#include "documents/DocumentHost.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "services/Clipboard.h"

#include <QCoreApplication>

namespace {

RichTextBox *activeEditor(DocumentHost &host)
{
    frmDocument *document = host.ActiveForm();
    return document ? document->rtfText() : nullptr;
}

QString label(const char *text)
{
    return QCoreApplication::translate("EditCommands", text);
}

// The markup of the selection on the clipboard; false when the text changed while the
// copy let other events in, and nothing was put there.
bool copySelection(DocumentHost &host, RichTextBox &editor, BusyWork &busy)
{
    const QByteArray markup = editor.SelRTFBytes(busy.progress());
    if (markup.isNull())
        return false;
    host.clipboard().SetTextUtf8(markup);
    return true;
}

} // namespace

namespace EditCommands {

void Copy(DocumentHost &host)
{
    if (RichTextBox *editor = activeEditor(host)) {
        BusyWork busy(editor->window(), label("Copying..."));
        copySelection(host, *editor, busy);
    }
}

void Cut(DocumentHost &host)
{
    RichTextBox *editor = activeEditor(host);
    if (!editor)
        return;
    BusyWork busy(editor->window(), label("Cutting..."));
    // Text that changed under the copy is not the text that was cut: it stays.
    if (copySelection(host, *editor, busy))
        editor->setSelText(QString());
}

void Paste(DocumentHost &host)
{
    // Markup from Copy comes back with its colours; any other text arrives as it is, in the
    // colour at the insertion point.
    if (RichTextBox *editor = activeEditor(host)) {
        BusyWork busy(editor->window(), label("Pasting..."));
        // Where nothing has set a colour yet (an empty document) that colour would be the
        // editor's plain black, unseen on a dark background: it is the one typing gives.
        if (editor->SelLength() == 0 && !editor->hasColourAtInsertionPoint())
            editor->setSelColor(ParseColourNumber(GetColors::OtherColor));
        editor->setSelRTFBytes(host.clipboard().GetTextUtf8(), busy.progress());
    }
}

} // namespace EditCommands
