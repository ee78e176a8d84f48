// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class TextSearch;

// Makes search replace with text as if it were typed over each match: the new characters
// take the look of the first character they replace, each in the colour of its class.
void replaceAsTyped(TextSearch &search, const QString &text);
