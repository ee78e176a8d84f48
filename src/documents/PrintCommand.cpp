// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PrintCommand.h"

#include "documents/DocumentHost.h"
#include "documents/frmDocument.h"
#include "services/CommonDialog.h"
#include "editor/RichTextBox.h"

namespace PrintCommand {

void Print(DocumentHost &host)
{
    frmDocument *document = host.ActiveForm();
    if (!document)
        return;
    RichTextBox *editor = document->rtfText();
    CommonDialog &dialog = host.dlgCommonDialog();
    dialog.DialogTitle = QStringLiteral("Print");
    dialog.CancelError = true;
    dialog.Flags = CommonDialog::ReturnDC + CommonDialog::NoPageNums;
    if (editor->SelLength() != 0)
        dialog.Flags += CommonDialog::PrintSelection;
    if (dialog.ShowPrinter() == CommonDialog::CancelErrorNumber)
        return;
    // Whatever range was picked, the selection or the whole text is printed; a failure
    // (no printer) is skipped silently.
    if (QPrinter *printer = dialog.hDC())
        editor->SelPrint(*printer);
}

} // namespace PrintCommand
