// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// A deterministic script-like text of about `bytes` bytes (it ends at a line end): CR LF
// line ends, all fifteen punctuation classes, letters, digits, blanks, tabs, quotes and now
// and then a non-ASCII letter in UTF-8. The same size always gives the same bytes.
QByteArray generateScript(qsizetype bytes);
