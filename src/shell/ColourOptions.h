// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class MessageBox;
class QListWidget;
class QString;

// The colour table, read at start into the toolbar's hidden list and from there into the
// colour slots every colouring pass reads.
namespace ColourOptions {
// False when the table could not be read; the user has been told why, and the list and the
// slots are as they were.
bool load(const QString &colourTablePath, QListWidget &list, MessageBox &messageBox);
} // namespace ColourOptions
