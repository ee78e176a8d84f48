// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/QtShellServices.h"

#include "services/MessageBox.h"
#include "services/QtClipboard.h"
#include "services/QtCommonDialog.h"
#include "services/QtSettingsStore.h"

// Builds the desktop's services for one frame and returns them as a set the caller owns; only the
// dialogs and message boxes are given the frame.
ShellServices qtShellServices(QWidget *frame)
{
    ShellServices services;
    services.commonDialog = std::make_unique<QtCommonDialog>(frame);
    services.messageBox = std::make_unique<QtMessageBox>(frame);
    services.clipboard = std::make_unique<QtClipboard>();
    services.settings = std::make_unique<QtSettingsStore>();
    return services;
}
