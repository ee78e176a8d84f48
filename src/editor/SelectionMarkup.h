// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/PieceWork.h"
#include "editor/SelectionSnapshot.h"
#include "richtext/RtfWriter.h"

#include <QByteArray>

#include <memory>
#include <optional>

// The rich-text markup of a copied selection, written a piece of it at a time straight into
// the one buffer it ends in. Once written, the markup is all that is kept: the snapshot is
// let go.
class SelectionMarkup : public PieceWork
{
public:
    explicit SelectionMarkup(std::shared_ptr<const SelectionSnapshot> snapshot);

    bool step() override;
    qint64 done() const override { return m_at; }
    qint64 total() const override { return m_total; }
    bool complete() const { return !m_markup.isNull(); }
    // The markup (it is ASCII), once step() has said the work is done; null before.
    QByteArray markup() const { return m_markup; }
    // Steps until the markup is there.
    QByteArray finish();

private:
    std::shared_ptr<const SelectionSnapshot> m_snapshot;
    std::optional<RtfWriter> m_writer; // made with the first piece, which it takes room for
    int m_piece = 0;                   // of the snapshot's, the next to write
    qint64 m_at = 0;
    qint64 m_total;
    QByteArray m_markup;
};
