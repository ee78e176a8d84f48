// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ColourOptions.h"

#include "colouring/ColourTable.h"
#include "colouring/GetColors.h"
#include "services/MessageBox.h"

#include <QListWidget>

namespace ColourOptions {

// Reads the whole table before touching anything, so a failed read leaves the list and the colour
// slots alone.
bool load(const QString &colourTablePath, QListWidget &list, MessageBox &messageBox)
{
    QStringList lines;
    ColourTableError error;
    if (!readColourTableLines(colourTablePath, &lines, &error)) {
        messageBox.show(error.message());
        return false;
    }
    list.addItems(lines);
    // The slots are filled from the list, not from the file's lines, so items it held before the
    // call count too and come first.
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    GetColors::fillFrom(items);
    return true;
}

} // namespace ColourOptions
