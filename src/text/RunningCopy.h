// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Whether a process number names another running copy of this program of this user: the
// process exists, is this user's and runs an executable of the same name. A number left
// by a process that ended, or taken since by another program, does not.
class RunningCopy
{
public:
    static bool is(qint64 pid);
};
