// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/GetColors.h"

namespace GetColors {

void fillFrom(const QStringList &items)
{
    for (int i = 0; i < int(kClassSlots.size()); ++i)
        *kClassSlots[i].slot = items.value(i + 1);
    OtherColor = items.value(int(kClassSlots.size()) + 1);
    // The background is item 18; item 17, like item 0, is free text.
    BackgroundColor = items.value(18);
}

} // namespace GetColors
