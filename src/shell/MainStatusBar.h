// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QStatusBar>

#include <functional>

class QLabel;
class QTimer;

// sbStatusBar: a "Status" panel taking the free width (or a note about the active
// document), then the date and the time in the locale's short formats, kept current by
// the bar itself.
class MainStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit MainStatusBar(QWidget *parent = nullptr, Clock clock = &QDateTime::currentDateTime);

    QLabel *statusPanel() const { return m_status; }
    // Shows note in the status panel; an empty note brings back "Status".
    void setNote(const QString &note);
    // A panel that stays while unsaved work is not kept for recovery, saying why; an empty
    // reason hides it.
    void setUnprotected(const QString &reason);
    QLabel *recoveryPanel() const { return m_recovery; }
    QLabel *datePanel() const { return m_date; }
    QLabel *timePanel() const { return m_time; }

private:
    void refresh();

    Clock m_clock;
    QLabel *m_status;
    QLabel *m_recovery;
    QLabel *m_date;
    QLabel *m_time;
    QTimer *m_timer;
};
