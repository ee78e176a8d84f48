// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/FindRequest.h"

#include <QString>
#include <QtGlobal>

// A search or a Replace All as steps of long work: each step looks at one piece of the
// text, and the run ends when a step says so or the work is stopped.
class SearchStep
{
public:
    virtual ~SearchStep() = default;

    // One piece; false when the search is over.
    virtual bool step() = 0;
    // How far it has got, for the progress window.
    virtual qint64 done() const = 0;
    virtual qint64 total() const = 0;
    // Ends the search, shows what it found, and tells how it went. The document may be
    // gone (closed while it ran).
    virtual SearchOutcome finish(bool stopped) = 0;
    // The note for the status bar, if any.
    virtual QString note(const SearchOutcome &outcome) const = 0;
};
