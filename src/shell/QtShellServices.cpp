// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QtShellServices.h"

#include "platform/MessageBox.h"
#include "platform/QtClipboard.h"
#include "platform/QtCommonDialog.h"
#include "platform/QtSettingsStore.h"

// Fills a ShellServices with the Qt implementations and hands their ownership to the caller; the
// dialog and message box are given the frame, while the clipboard and settings need no window.
ShellServices qtShellServices(QWidget *frame)
{
    ShellServices services;
    services.commonDialog = std::make_unique<QtCommonDialog>(frame);
    services.messageBox = std::make_unique<QtMessageBox>(frame);
    services.clipboard = std::make_unique<QtClipboard>();
    services.settings = std::make_unique<QtSettingsStore>();
    return services;
}
