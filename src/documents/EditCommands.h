// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DocumentHost;

// Cut, Copy and Paste: rich-text markup through the clipboard's plain text, so colours
// survive inside the program. Every failing step is skipped silently.
namespace EditCommands {
void Cut(DocumentHost &host);
void Copy(DocumentHost &host);
void Paste(DocumentHost &host);
} // namespace EditCommands
