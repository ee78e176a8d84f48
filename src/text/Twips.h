// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Twips are 1/1440 inch, the unit of every window position and size; at the usual 96 dots
// per inch 15 of them make one pixel. Pass a widget's logicalDpiX() or logicalDpiY().
int twipsPerPixel(int dpi);
