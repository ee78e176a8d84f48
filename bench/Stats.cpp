// SPDX-License-Identifier: GPL-3.0-or-later
#include "Stats.h"

#include <algorithm>
#include <cmath>

// Takes a copy, as sorting must not disturb the caller's order. An even count gives the mean of
// the middle two: 1, 2, 4, 9 gives 3.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The nearest rank, counted from 1: for 20 values and p 99, 19.8 rounds up to 20, the largest.
    // The clamp lifts rank 0 to the first value.
    const size_t rank = size_t(std::ceil(p / 100.0 * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

double maximum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

QString seconds(double s)
{
    // A negative time stands for no value.
    if (s < 0)
        return QStringLiteral("-");
    if (s < 1e-3)
        return QStringLiteral("%1 us").arg(s * 1e6, 0, 'f', 1);
    if (s < 1)
        return QStringLiteral("%1 ms").arg(s * 1e3, 0, 'f', 1);
    return QStringLiteral("%1 s").arg(s, 0, 'f', 2);
}

QString megabytes(qint64 bytes)
{
    // Decimal megabytes, a million bytes each.
    return QStringLiteral("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 0);
}
