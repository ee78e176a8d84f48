// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/Progress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QProgressDialog;
class QWidget;

// A command at work on a huge text: the pointer is busy for as long as the object lives,
// and once the work has taken a second a progress window tells how far it got. Whenever
// the work reports progress, and some time has passed, the events that are not the user's
// are let in, so windows are drawn and the clipboard answers other programs; key presses
// and clicks wait until the work is done, and a window asked to close meanwhile is closed
// afterwards.
class BusyWork : public QObject
{
public:
    BusyWork(QWidget *window, const QString &label);
    ~BusyWork() override;
    BusyWork(const BusyWork &) = delete;
    BusyWork &operator=(const BusyWork &) = delete;

    // For the work to call between its steps.
    Progress progress();

    // The longest the events wait between two reports, and when the window shows.
    static constexpr qint64 kLetInMilliseconds = 40;
    static constexpr qint64 kShowAfterMilliseconds = 1000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report(qint64 done, qint64 total);

    QPointer<QWidget> m_window;
    QString m_label;
    QElapsedTimer m_clock;
    qint64 m_lastLetIn = 0;
    QProgressDialog *m_dialog = nullptr;
    std::vector<QPointer<QWidget>> m_closeLater;
};
