// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class DocumentHost;

// The File menu's document commands, acting on the host's active document.
namespace FileCommands {
inline const QString Filter = QStringLiteral("Script Files (*.cs)|*.cs|All Files (*.*)|*.*");

void New(DocumentHost &host);
void Open(DocumentHost &host);
// Open without the dialog: a new document holding the file at path.
void OpenFile(DocumentHost &host, const QString &path);
void Close(DocumentHost &host);
void Save(DocumentHost &host);
void SaveAs(DocumentHost &host);
void SaveAll(DocumentHost &host);
} // namespace FileCommands
