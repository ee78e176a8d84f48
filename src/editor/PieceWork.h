// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>
#include <utility>

// Work on the editor's text too large for one event, cut into pieces: each call of step()
// does one and leaves the text whole, so whoever drives it can let other events in
// between. The driver makes sure nothing else changed the text between two pieces.
class PieceWork
{
public:
    virtual ~PieceWork() = default;

    // One piece; false once the work is done.
    virtual bool step() = 0;
    // How far it has got, in units of its own.
    virtual qint64 done() const = 0;
    virtual qint64 total() const = 0;
};

// Work small enough for one piece, done in the first step.
class WorkInOnePiece : public PieceWork
{
public:
    explicit WorkInOnePiece(std::function<void()> work)
        : m_work(std::move(work))
    {
    }
    bool step() override
    {
        if (m_work)
            std::exchange(m_work, {})();
        return false;
    }
    qint64 done() const override { return m_work ? 0 : 1; }
    qint64 total() const override { return 1; }

private:
    std::function<void()> m_work;
};
