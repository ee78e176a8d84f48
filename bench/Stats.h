// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <vector>

// Seconds on a steady clock since some fixed point.
inline double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values);
// Nearest-rank percentile, p in (0, 100].
double percentile(std::vector<double> values, double p);
double maximum(const std::vector<double> &values);

// A time for a table: microseconds, milliseconds or seconds as fits; "-" when not measured
// (negative).
QString seconds(double s);
// Bytes as whole megabytes (10^6).
QString megabytes(qint64 bytes);
