// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/ShellServices.h"

#include <QString>

class frmMain;

// Start of the program: the one main frame.
namespace Module1 {
inline frmMain *MainWindow = nullptr;

// Creates the frame, loads it (placement, then the colour table beside the executable)
// and shows it. False when start-up failed: the user has been told why, and no frame was
// shown.
bool Main();
// The same with chosen services and colour table, for tests.
bool Main(const ShellServicesFactory &makeServices, const QString &colourTablePath);
} // namespace Module1
