// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MainToolBar.h"

#include "text/Twips.h"
#include "shell/ToolbarIcons.h"

#include <QAction>
#include <QListWidget>

namespace {
constexpr int kButtonWidth = 23;   // pixels
constexpr int kButtonHeight = 22;
constexpr int kBarHeightTwips = 420;
} // namespace

MainToolBar::MainToolBar(QWidget *parent) : QToolBar(parent), m_colorList(new QListWidget(this))
{
    setObjectName(QStringLiteral("tbToolBar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFixedHeight(std::max(kBarHeightTwips / twipsPerPixel(logicalDpiY()), kButtonHeight + 4));

    addButton(QStringLiteral("New"));
    addButton(QStringLiteral("Open"));
    addButton(QStringLiteral("Save"));
    addSeparator();
    addButton(QStringLiteral("Print"));
    addSeparator();
    addButton(QStringLiteral("Cut"));
    addButton(QStringLiteral("Copy"));

    // The staging list lives here only as a child; it is never laid out or shown. A window
    // of its own (never made) keeps it out of what screen readers are shown of the bar.
    m_colorList->setWindowFlag(Qt::Window);
    m_colorList->setObjectName(QStringLiteral("ColorList"));
    m_colorList->setSortingEnabled(false);
    m_colorList->hide();

    connect(this, &QToolBar::actionTriggered, this, [this](QAction *action) {
        if (!action->isSeparator())
            emit ButtonClick(action->data().toString());
    });
}

void MainToolBar::addButton(const QString &key)
{
    QAction *action = addAction(ToolbarIcons::icon(key), QString());
    action->setData(key);
    action->setToolTip(key);
    action->setObjectName(QStringLiteral("tb") + key);
    if (QWidget *button = widgetForAction(action)) {
        button->setFixedSize(kButtonWidth, kButtonHeight);
        // A picture alone says nothing to a screen reader.
        button->setAccessibleName(key);
    }
}

QStringList MainToolBar::itemKeys() const
{
    QStringList keys;
    for (const QAction *action : actions())
        keys << (action->isSeparator() ? QString() : action->data().toString());
    return keys;
}
