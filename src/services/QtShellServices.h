// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/ShellServices.h"

// The desktop's own dialogs, message boxes, clipboard and settings store.
ShellServices qtShellServices(QWidget *frame);
