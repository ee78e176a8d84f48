// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowListMenu.h"

#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

// Rebuilds a menu's numbered window entries just before the menu shows, so captions, numbers and
// the check mark match the windows at that moment. Choosing an entry leads to activate(), which
// brings its window forward. Only the separator and entries added here are replaced; the menu's
// other actions stay.
WindowListMenu::WindowListMenu(QMenu *menu, QMdiArea *area)
    : QObject(menu), m_menu(menu), m_area(area)
{
    connect(menu, &QMenu::aboutToShow, this, &WindowListMenu::rebuild);
}

void WindowListMenu::rebuild()
{
    // Deleting an action also takes it out of the menu, so the old entries need no separate
    // removal.
    qDeleteAll(m_entries);
    m_entries.clear();
    delete m_separator;
    m_separator = nullptr;

    const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_separator = m_menu->addSeparator();
    m_separator->setObjectName(QStringLiteral("mnuWindowListBar"));
    QMdiSubWindow *current = m_area->currentSubWindow();
    int number = 0;
    for (QMdiSubWindow *window : windows) {
        ++number;
        const auto *document = qobject_cast<frmDocument *>(window->widget());
        QString caption = document ? document->shownCaption() : window->windowTitle();
        // A single & would mark an access key. As first window, "R&D" becomes "&1 R&&D" and shows
        // as "1 R&D". The caption is filled in last below, so a "%1" inside it stays as it is.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine get their number as access key.
        const QString text = number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                                         : QStringLiteral("%1 %2").arg(number).arg(caption);
        QAction *entry = m_menu->addAction(text);
        entry->setCheckable(true);
        entry->setChecked(window == current);
        // Entries outlive the menu's closing, until the next rebuild; the guarded pointer turns
        // null if the window is destroyed meanwhile.
        QPointer<QMdiSubWindow> target(window);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target)
                activate(target);
        });
        m_entries.append(entry);
    }
}

void WindowListMenu::activate(QMdiSubWindow *window)
{
    // As in a Windows frame: a minimized document comes back, ready for typing.
    if (window->isMinimized())
        window->showNormal();
    m_area->setActiveSubWindow(window);
    if (auto *document = qobject_cast<frmDocument *>(window->widget()))
        document->rtfText()->setFocus(Qt::OtherFocusReason);
}
