// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SelectionMarkupMimeData.h"

namespace {

// In the order the clipboard offered them when the markup was written at once.
const QStringList &types()
{
    static const QStringList all{QStringLiteral("text/plain"), QStringLiteral("text/rtf"),
                                 QStringLiteral("text/richtext"),
                                 QStringLiteral("application/rtf")};
    return all;
}

} // namespace

SelectionMarkupMimeData::SelectionMarkupMimeData(std::shared_ptr<const SelectionSnapshot> snapshot)
    : m_markup(std::make_shared<SelectionMarkup>(std::move(snapshot)))
{
}

QStringList SelectionMarkupMimeData::formats() const
{
    return types();
}

bool SelectionMarkupMimeData::hasFormat(const QString &mimeType) const
{
    return types().contains(mimeType);
}

QVariant SelectionMarkupMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    // The four types share the same bytes, so the name is only checked here; an unknown one gets
    // an invalid QVariant before any markup is written.
    if (!hasFormat(mimeType))
        return {};
    // Blocks until the pieces left are written, also when a paste holding markup() has done some
    // of them; later requests find the markup ready.
    const QByteArray bytes = m_markup->finish();
    // The markup is ASCII, so Latin-1 keeps every character.
    if (type.id() == QMetaType::QString)
        return QString::fromLatin1(bytes);
    return bytes;
}
