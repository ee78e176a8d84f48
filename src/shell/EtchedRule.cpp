// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/EtchedRule.h"

#include <QPainter>

EtchedRule::EtchedRule(int whiteLength, int greyLength, QWidget *parent)
    : QWidget(parent), m_whiteLength(whiteLength), m_greyLength(greyLength)
{
    resize(std::max(whiteLength, greyLength), 2);
}

void EtchedRule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Line1(0): white, two wide; Line1(1), grey, lies over its upper half.
    painter.fillRect(0, 0, m_whiteLength, 2, Qt::white);
    painter.fillRect(0, 0, m_greyLength, 1, QColor(128, 128, 128));
}
