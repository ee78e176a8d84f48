// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Module1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!Module1::Main())
        return 1;
    return app.exec();
}
