// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QTimer;

// A short note in a status bar panel, which goes back to its resting text after a few
// seconds.
class StatusNote : public QObject
{
    Q_OBJECT

public:
    explicit StatusNote(QLabel *panel, int milliseconds = 5000);

    void show(const QString &text);

private:
    QLabel *m_panel;
    QString m_resting;
    QTimer *m_timer;
};
