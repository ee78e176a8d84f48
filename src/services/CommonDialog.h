// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPrinter;

// The one file and printer dialog of the frame, in the terms of the classic common dialog:
// the caller sets the title, the filter ("Description|pattern|Description|pattern"),
// CancelError and Flags, then shows it. Tests hand the frame a fake.
class CommonDialog
{
public:
    // Returned by ShowPrinter when the user cancelled with CancelError on.
    static constexpr int CancelErrorNumber = 32755;
    // Printer flags.
    static constexpr int PrintSelection = 1;
    static constexpr int NoPageNums = 8;
    static constexpr int ReturnDC = 256;

    virtual ~CommonDialog() = default;

    QString DialogTitle;
    QString Filter;
    bool CancelError = false;
    int Flags = 0;
    // The chosen path; empty when the user cancelled.
    QString FileName;
    // Printing fills each page with the editor's background first; the printer dialog
    // offers it among its options, and a choice made there is read back here.
    bool PrintBackground = true;

    virtual void ShowOpen() = 0;
    virtual void ShowSave() = 0;
    // 0 when a printer was chosen, CancelErrorNumber when cancelled with CancelError on,
    // another error number when the dialog failed.
    virtual int ShowPrinter() = 0;
    // The printer chosen by the last ShowPrinter, or null. Owned by the dialog.
    virtual QPrinter *hDC() = 0;
};
