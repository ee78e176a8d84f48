// SPDX-License-Identifier: GPL-3.0-or-later
// Printing. Placeholder until the print command lands.
#include "platform/RichTextBox.h"

bool RichTextBox::SelPrint(QPrinter &) { return false; }
