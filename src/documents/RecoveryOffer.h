// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/RecoveryRecord.h"

class DocumentHost;
class RecoveryFolder;
class frmDocument;

// What is left of documents a frame that ended without saving them kept: offered back at
// start.
namespace RecoveryOffer {
// Asks "Tintpad ended without saving n documents. Recover them?" when recovery files no
// running frame owns are there. Recover opens each as a modified document with its old
// caption (and so its Save target); Discard removes the files; Later keeps them. Damaged
// files were put aside and are named. The question names ten documents at most, then how
// many more. Recover opens a few documents a turn of the event loop (long work, with
// Cancel); each old file goes once its document's new file is written. The number of
// documents Recover is opening.
int offer(DocumentHost &host, RecoveryFolder &folder);
// Puts a record's text, looks, encoding and caption into a document, modified.
void restore(frmDocument &document, const RecoveryRecord &record);
} // namespace RecoveryOffer
