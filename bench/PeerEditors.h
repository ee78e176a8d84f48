// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/ColourValue.h"

#include <QString>

#include <array>

// Qt's own text components doing what the open path does: read the file, load its text,
// then give each run of characters of one class its colour, one QTextCursor format per
// run inside one edit block, undo off. Returns the seconds taken.
double timeQTextEditOpen(const QString &path, const std::array<ColourValue, 256> &colourOfByte);
double timeQPlainTextEditOpen(const QString &path, const std::array<ColourValue, 256> &colourOfByte);
