// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class DocumentHost;

// Saves into a file itself that a crash interrupted: offered at start, and before such a
// file is opened.
namespace UnfinishedSaves {
// For each unfinished save (of path only, when given): "put the old version back", "keep
// the new version", or Later (the default of Escape), naming the file and its backup.
// Journals and backups that cannot be trusted are left alone and named in *ignored.
void offer(DocumentHost &host, const QString &path = QString(), QStringList *ignored = nullptr);
} // namespace UnfinishedSaves
