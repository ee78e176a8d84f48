// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PrintCommand.h"

#include "documents/DocumentHost.h"
#include "documents/LoadRun.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "services/AppInfo.h"
#include "services/CommonDialog.h"
#include "services/SettingsStore.h"

namespace {
const QString kSection = QStringLiteral("Settings");
const QString kBackgroundKey = QStringLiteral("PrintBackground");

// On unless the user switched it off; what is not "0" counts as on.
bool printBackground(SettingsStore &store)
{
    return store.GetSetting(appTitle(), kSection, kBackgroundKey, QStringLiteral("1")).trimmed() !=
           QLatin1String("0");
}
} // namespace

namespace PrintCommand {

void Print(DocumentHost &host)
{
    frmDocument *document = host.ActiveForm();
    if (!document || LoadRun::refuseWhileLoading(host, *document))
        return;
    RichTextBox *editor = document->rtfText();
    CommonDialog &dialog = host.dlgCommonDialog();
    dialog.DialogTitle = QStringLiteral("Print");
    dialog.CancelError = true;
    dialog.Flags = CommonDialog::ReturnDC + CommonDialog::NoPageNums;
    if (editor->SelLength() != 0)
        dialog.Flags += CommonDialog::PrintSelection;
    const bool background = printBackground(host.settings());
    dialog.PrintBackground = background;
    if (dialog.ShowPrinter() == CommonDialog::CancelErrorNumber)
        return;
    if (dialog.PrintBackground != background)
        host.settings().SaveSetting(appTitle(), kSection, kBackgroundKey,
                                    dialog.PrintBackground ? QStringLiteral("1")
                                                           : QStringLiteral("0"));
    // Whatever range was picked, the selection or the whole text is printed; a failure
    // (no printer) is skipped silently.
    if (QPrinter *printer = dialog.hDC())
        editor->SelPrint(*printer, dialog.PrintBackground);
}

} // namespace PrintCommand
