// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AppInfo.h"

#include <QCoreApplication>

// Gives the application's title, folder, version and contact; the folder is asked of Qt, the rest
// are compile-time constants.
QString appTitle() { return QStringLiteral("Tintpad"); }

QString appFolder() { return QCoreApplication::applicationDirPath(); }

QString appVersion() { return QStringLiteral(TINTPAD_VERSION_TEXT); }

QString appContact() { return QStringLiteral(TINTPAD_CONTACT); }
