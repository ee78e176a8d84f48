// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class DocumentHost;
class frmDocument;

// The questions asked before typed work could be lost by closing. Unmodified documents
// close without one.
namespace CloseQuestions {
// A document about to close: Save, Discard or Cancel when it is modified. Save runs
// File > Save; a cancelled or failed save keeps it open. True when it may close.
bool mayClose(DocumentHost &host, frmDocument &document);
// Documents about to close together (the frame, a logout): one question for all the
// modified ones, naming them, answered with Save All, Discard All or Cancel. True when
// all of them may close.
bool mayCloseAll(DocumentHost &host, const QList<frmDocument *> &documents);
} // namespace CloseQuestions
