// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/Clipboard.h"
#include "services/CommonDialog.h"
#include "services/MessageBox.h"
#include "services/SettingsStore.h"

#include <functional>
#include <memory>

class QWidget;

// The window-system services the frame hands to its commands. The frame owns them.
struct ShellServices
{
    std::unique_ptr<CommonDialog> commonDialog;
    std::unique_ptr<MessageBox> messageBox;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<SettingsStore> settings;
};

// Makes the services for a frame that is being built, so dialogs can be owned by it.
// The program passes qtShellServices; tests pass fakes.
using ShellServicesFactory = std::function<ShellServices(QWidget *frame)>;
