// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class DocumentHost;
class frmDocument;

// The check before a document's text is written to a file: if the file on disk is no
// longer what this document (or another document of the frame that holds the same file)
// last read or wrote, the user says whether to write over it, to choose another name or
// to stop. Nothing is written before the answer.
namespace WriteCheck {
enum class Answer { Write, OtherName, Stop };

Answer beforeWrite(DocumentHost &host, frmDocument &document, const QString &target);

// The questions, as the message box shows them.
QString changedQuestion(const QString &target);
QString goneQuestion(const QString &target);
} // namespace WriteCheck
