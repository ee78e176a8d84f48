// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/CharacterColouring.h"
#include "colouring/ColourTable.h"
#include "colouring/GetColors.h"
#include "colouring/ParseColourNumber.h"
#include "platform/MessageBox.h"
#include "platform/RichTextBox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList lines;
    ColourTableError error;
    if (!readColourTableLines(colourTablePath(), &lines, &error)) {
        QtMessageBox().show(error.message());
        return 1;
    }
    GetColors::fillFrom(lines);
    RichTextBox editor;
    editor.setBackColor(colourFromNumber(ParseColourNumber(GetColors::BackgroundColor)));
    QObject::connect(&editor, &RichTextBox::KeyPress, &editor,
                     [&](quint16 code) { colourTypedKey(editor, code); });
    editor.resize(640, 400);
    editor.show();
    return app.exec();
}
