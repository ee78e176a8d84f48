// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>

#include <algorithm>

// The size of the next piece of a search, from how long the last one took, so that one
// piece takes a millisecond or a few whatever the text and the options (matching without
// case is several times slower than with it; replacing costs more than finding).
class PieceSize
{
public:
    explicit PieceSize(int smallest)
        : m_smallest(std::max(kSmallest, smallest))
        , m_size(std::max(kFirst, m_smallest))
    {
    }

    // Starts timing a piece of size().
    int start()
    {
        m_clock.start();
        return m_size;
    }
    // The piece started last is done.
    void done()
    {
        const qint64 took = m_clock.nsecsElapsed();
        if (took < kTooFast)
            m_size = std::min(kLargest, m_size * 2);
        else if (took > kTooSlow)
            m_size = std::max(m_smallest, m_size / 2);
    }

private:
    static constexpr int kSmallest = 4 * 1024;
    static constexpr int kFirst = 64 * 1024;
    static constexpr int kLargest = 8 * 1024 * 1024;
    static constexpr qint64 kTooFast = 1'000'000; // nanoseconds
    static constexpr qint64 kTooSlow = 4'000'000;

    QElapsedTimer m_clock;
    int m_smallest;
    int m_size;
};
