// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// Line1: the etched rule of the About box, a mid-grey line with a white one just below
// it, drawn along the widget's top two pixel rows. The grey is one pixel longer than the
// white, as the two lines' ends differ.
class EtchedRule : public QWidget
{
    Q_OBJECT

public:
    EtchedRule(int whiteLength, int greyLength, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_whiteLength;
    int m_greyLength;
};
