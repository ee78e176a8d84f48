// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// imlToolbarIcons: the toolbar's pictures by image key ("New", "Open", "Save", "Print",
// "Cut", "Copy"), from the desktop's icon theme, else our own 16 x 16 pictures.
namespace ToolbarIcons {
QIcon icon(const QString &imageKey);
// Our own picture for the key (null for an unknown key).
QIcon fallback(const QString &imageKey);
// The program's own icon, for the frame.
QIcon applicationIcon();
} // namespace ToolbarIcons
