// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class DocumentHost;
class frmDocument;

// The File menu's document commands, acting on the host's active document.
namespace FileCommands {
inline const QString Filter = QStringLiteral("Script Files (*.cs)|*.cs|All Files (*.*)|*.*");
// The status bar's note while a document opened from a file that is not text is active.
inline const QString NotTextNote =
    QStringLiteral("Not a text file: saving it writes every line break as CR LF, which may damage it.");

// The status bar's note while a document holds what was read of a file that changed
// during the reading.
inline const QString ChangedWhileReadNote =
    QStringLiteral("The file changed while it was read: this may be only part of it.");

void New(DocumentHost &host);
void Open(DocumentHost &host);
// Open without the dialog: a new document holding the file at path.
void OpenFile(DocumentHost &host, const QString &path);
// The same without a message, for a list of files told about at once: false with *reason,
// and no window left for it, when the file cannot be opened.
bool OpenFile(DocumentHost &host, const QString &path, QString *reason);
void Close(DocumentHost &host);
void Save(DocumentHost &host);
void SaveAs(DocumentHost &host);
// Save and Save As of one document; true only when its text is now in a file.
bool SaveDocument(DocumentHost &host, frmDocument &document);
bool SaveDocumentAs(DocumentHost &host, frmDocument &document);
void SaveAll(DocumentHost &host);
// Reads the document's file into it again, its caret on the same line and the same lines
// in view as far as the new text has them, coloured; a failure keeps the text it had.
void Reload(DocumentHost &host, frmDocument &document);
} // namespace FileCommands
