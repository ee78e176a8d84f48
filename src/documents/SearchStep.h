// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/FindRequest.h"
#include "editor/PieceWork.h"

#include <QString>

// A search or a Replace All as work in pieces: each step looks at one piece of the text,
// and the run ends when a step says so or the work is stopped. What it adds to the
// pieces is its end: what it shows and what the user is told.
class SearchStep : public PieceWork
{
public:
    // Ends the search, shows what it found, and tells how it went. The document may be
    // gone (closed while it ran).
    virtual SearchOutcome finish(bool stopped) = 0;
    // The note for the status bar, if any.
    virtual QString note(const SearchOutcome &outcome) const = 0;
};
