// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The application's title, as shown in captions and message boxes.
QString appTitle();

// The folder that holds the executable (a bin/ link resolved to the real folder).
QString appFolder();

// The version shown in the About box, from the project's version.
QString appVersion();
// The address users are asked to write to.
QString appContact();
