// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMdiArea;
class QMenu;
class QMdiSubWindow;

// The numbered list of open documents at the end of the Window menu: one entry per child
// window with its caption, the active one checked; choosing an entry activates its window,
// restoring it when it is minimized.
// The list is rebuilt each time the menu opens.
class WindowListMenu : public QObject
{
    Q_OBJECT

public:
    WindowListMenu(QMenu *menu, QMdiArea *area);

    // The list's entries as they are now (without its leading separator).
    QList<QAction *> entries() const { return m_entries; }

public slots:
    void rebuild();

public:
    void activate(QMdiSubWindow *window);

private:
    QMenu *m_menu;
    QMdiArea *m_area;
    QAction *m_separator = nullptr;
    QList<QAction *> m_entries;
};
