// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMdiArea;

// Arranges the frame's document windows: 0 cascade, 1 tile horizontal (stacked top to
// bottom, full width), 2 tile vertical (side by side, full height), 3 arrange icons
// (minimized windows lined up along the bottom, left to right). Any other code does nothing.
namespace WindowArranger {
enum Code { Cascade = 0, TileHorizontal = 1, TileVertical = 2, ArrangeIcons = 3 };
void Arrange(QMdiArea &area, int code);
} // namespace WindowArranger
