// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <utility>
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

// The medians of two timings taken by turns, runs times each, so that a drift in the
// machine's speed falls on both alike.
template <class First, class Second>
std::pair<double, double> mediansByTurns(int runs, First first, Second second)
{
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(first());
        b.push_back(second());
    }
    return {median(a), median(b)};
}

// A time for a table: microseconds, milliseconds or seconds as fits; "-" when not measured
// (negative).
QString seconds(double s);
// Bytes as whole megabytes (10^6).
QString megabytes(qint64 bytes);
