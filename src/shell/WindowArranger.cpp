// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowArranger.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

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

// Each window one title bar (and frame) below and right of the one before, all of one size: the area
// less the offsets, so the last window reaches the bottom-right corner. When the offsets
// would leave a window less than half the area, the row starts over at the corner.
void cascade(QMdiArea &area)
{
    QList<QMdiSubWindow *> stack = windows(area, false);
    if (stack.isEmpty())
        return;
    // The active window ends in front, the others in the order they were opened.
    QMdiSubWindow *active = area.currentSubWindow();
    if (stack.removeOne(active))
        stack.append(active);
    for (QMdiSubWindow *window : stack) {
        if (window->isMaximized())
            window->showNormal();
    }
    QRect space = area.viewport()->rect();
    space.setBottom(space.bottom() - arrangeIcons(area));
    QMdiSubWindow *first = stack.first();
    const int step = std::max(1, first->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, first) +
                                     first->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, first));
    const int n = int(stack.size());
    const int fit = 1 + std::min(space.width(), space.height()) / 2 / step;
    const int perRow = std::max(1, std::min(n, fit));
    const QSize size(std::max(first->minimumSizeHint().width(), space.width() - (perRow - 1) * step),
                     std::max(first->minimumSizeHint().height(), space.height() - (perRow - 1) * step));
    for (int i = 0; i < n; ++i) {
        const int k = i % perRow;
        stack[i]->setGeometry(QRect(space.topLeft() + QPoint(k * step, k * step), size));
        stack[i]->raise();
    }
}

} // namespace

namespace WindowArranger {

void Arrange(QMdiArea &area, int code)
{
    switch (code) {
    case Cascade:
        cascade(area);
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
