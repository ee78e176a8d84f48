// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

// How far a long piece of work has got: done of total, in whatever units the work counts.
// Called now and then from inside the work, between steps that leave everything whole.
using Progress = std::function<void(qint64 done, qint64 total)>;
