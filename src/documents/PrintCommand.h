// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DocumentHost;

// File > Print: the selection, or the whole document, through the printer dialog.
namespace PrintCommand {
void Print(DocumentHost &host);
} // namespace PrintCommand
