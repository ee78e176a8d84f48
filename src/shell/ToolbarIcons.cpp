// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ToolbarIcons.h"

#include <QHash>

// Finds toolbar pictures through one fixed table that pairs an image key with a theme name and a
// built-in picture. Functions that return a built-in picture register the resources first, since
// the ":/icons" paths may not resolve before that. The registration stands outside the namespaces
// because Q_INIT_RESOURCE does not work inside one.
static void initToolbarResources() { Q_INIT_RESOURCE(toolbar); }

namespace {

struct Picture
{
    const char *themeName;
    const char *resource;
};

const QHash<QString, Picture> &pictures()
{
    static const QHash<QString, Picture> table{
        {QStringLiteral("New"), {"document-new", ":/icons/toolbar/new.png"}},
        {QStringLiteral("Open"), {"document-open", ":/icons/toolbar/open.png"}},
        {QStringLiteral("Save"), {"document-save", ":/icons/toolbar/save.png"}},
        {QStringLiteral("Print"), {"document-print", ":/icons/toolbar/print.png"}},
        {QStringLiteral("Cut"), {"edit-cut", ":/icons/toolbar/cut.png"}},
        {QStringLiteral("Copy"), {"edit-copy", ":/icons/toolbar/copy.png"}},
    };
    return table;
}

void initResources()
{
    // The static's initialiser runs once, on the first call; the comma expression only gives it a
    // value to hold.
    static const bool initialised = (initToolbarResources(), true);
    Q_UNUSED(initialised);
}

} // namespace

namespace ToolbarIcons {

QIcon applicationIcon()
{
    initResources();
    return QIcon(QStringLiteral(":/icons/tintpad.png"));
}

QIcon fallback(const QString &imageKey)
{
    initResources();
    const auto it = pictures().constFind(imageKey);
    return it == pictures().cend() ? QIcon() : QIcon(QString::fromLatin1(it->resource));
}

QIcon icon(const QString &imageKey)
{
    const auto it = pictures().constFind(imageKey);
    if (it == pictures().cend())
        return QIcon();
    // The fallback is built before the theme is searched: "Cut" gives the theme's edit-cut, or
    // cut.png when the theme has none.
    return QIcon::fromTheme(QString::fromLatin1(it->themeName), fallback(imageKey));
}

} // namespace ToolbarIcons
