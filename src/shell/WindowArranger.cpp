// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowArranger.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

QList<QMdiSubWindow *> windows(QMdiArea &area, bool minimized)
{
    QList<QMdiSubWindow *> found;
    for (QMdiSubWindow *window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isHidden() && window->isMinimized() == minimized)
            found.append(window);
    }
    return found;
}

// Lines the minimized windows up from the bottom-left corner, row above row when one row
// is full. Returns the height the rows take.
int arrangeIcons(QMdiArea &area)
{
    const QRect space = area.viewport()->rect();
    int x = 0, rowBottom = space.bottom() + 1, rowHeight = 0, used = 0;
    for (QMdiSubWindow *icon : windows(area, true)) {
        const QSize size = icon->size();
        if (x > 0 && x + size.width() > space.width()) {
            rowBottom -= rowHeight;
            x = 0;
            rowHeight = 0;
        }
        icon->move(x, rowBottom - size.height());
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
        used = space.bottom() + 1 - (rowBottom - rowHeight);
    }
    return used;
}

// Splits the area left free by the icons into equal bands, the remainder spread out.
void tile(QMdiArea &area, bool stacked)
{
    QList<QMdiSubWindow *> tiles = windows(area, false);
    if (tiles.isEmpty())
        return;
    for (QMdiSubWindow *window : tiles) {
        if (window->isMaximized())
            window->showNormal();
    }
    QRect space = area.viewport()->rect();
    space.setBottom(space.bottom() - arrangeIcons(area));
    const int n = int(tiles.size());
    const int length = stacked ? space.height() : space.width();
    for (int i = 0; i < n; ++i) {
        const int from = int(qint64(length) * i / n);
        const int to = int(qint64(length) * (i + 1) / n);
        const QRect band = stacked ? QRect(space.left(), space.top() + from, space.width(), to - from)
                                   : QRect(space.left() + from, space.top(), to - from, space.height());
        tiles[i]->setGeometry(band);
    }
}

} // namespace

namespace WindowArranger {

void Arrange(QMdiArea &area, int code)
{
    switch (code) {
    case Cascade:
        area.cascadeSubWindows();
        break;
    case TileHorizontal:
        tile(area, true);
        break;
    case TileVertical:
        tile(area, false);
        break;
    case ArrangeIcons:
        arrangeIcons(area);
        break;
    default:
        break;
    }
}

} // namespace WindowArranger
