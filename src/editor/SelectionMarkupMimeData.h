// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/SelectionMarkup.h"

#include <QMimeData>

#include <memory>

// A copied selection on the clipboard: its markup as plain text and under the rich-text
// types word processors read, as one array, written from the snapshot only when a program
// (this one included) first asks for any of them. Copying 100 MB made 271 MB of markup at
// once; the snapshot holds about a third of the text.
class SelectionMarkupMimeData : public QMimeData
{
public:
    explicit SelectionMarkupMimeData(std::shared_ptr<const SelectionSnapshot> snapshot);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

    // The markup's writing, for a paste in this program to drive a piece at a time; it
    // outlives this offer should the clipboard let go of it meanwhile.
    std::shared_ptr<SelectionMarkup> markup() const { return m_markup; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    const std::shared_ptr<SelectionMarkup> m_markup;
};
