// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What Find, Find Next and Replace look for, as set in the find dialog.
struct FindRequest
{
    QString what;
    QString replaceWith;
    bool matchCase = false;
    bool wholeWord = false;
    bool down = true;
    bool wrapAround = true;
};

// How a search or a Replace All ended.
struct SearchOutcome
{
    bool found = false;
    bool wrapped = false;  // found only after starting over at the other end
    bool cancelled = false;
    int replaced = 0;      // Replace All
};
