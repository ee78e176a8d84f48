// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AppInfo.h"

#include <QCoreApplication>

// Gives the program's title and the folder its executable runs from.
QString appTitle() { return QStringLiteral("Tintpad"); }

QString appFolder() { return QCoreApplication::applicationDirPath(); }
