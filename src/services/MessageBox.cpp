// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/MessageBox.h"

#include <QMessageBox>

void QtMessageBox::show(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, m_parent);
    box.exec();
}
