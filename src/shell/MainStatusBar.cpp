// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MainStatusBar.h"

#include "text/Twips.h"

#include <QLabel>
#include <QLocale>
#include <QTimer>

namespace {
// Builds a status bar of four sunken labels and keeps its date and time current with a single-shot
// timer. The constructor calls refresh() once, which fills both panels and starts the timer; each
// timeout calls it again, so the chain goes on by itself. The time is read only through m_clock,
// so a caller can supply its own.
constexpr int kBarHeightTwips = 270;

QLabel *makePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setContentsMargins(3, 0, 3, 0);
    return panel;
}
} // namespace

MainStatusBar::MainStatusBar(QWidget *parent, Clock clock)
    : QStatusBar(parent)
    , m_clock(std::move(clock))
    , m_status(makePanel(this, QStringLiteral("sbPanelStatus")))
    , m_recovery(makePanel(this, QStringLiteral("sbPanelRecovery")))
    , m_date(makePanel(this, QStringLiteral("sbPanelDate")))
    , m_time(makePanel(this, QStringLiteral("sbPanelTime")))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("sbStatusBar"));
    setSizeGripEnabled(true);
    m_status->setText(tr("Status"));
    // The stretch of 1 gives this panel the free width; the permanent panels stay at the right
    // end.
    addWidget(m_status, 1);
    addPermanentWidget(m_recovery);
    m_recovery->hide();
    addPermanentWidget(m_date);
    addPermanentWidget(m_time);
    // A twip is 1/1440 inch, so at 96 dots per inch 270 twips are 18 pixels. A font 16 pixels high
    // needs 20 and wins.
    setMinimumHeight(std::max(kBarHeightTwips / twipsPerPixel(logicalDpiY()),
                              fontMetrics().height() + 4));

    // Woken just after each full second, so a new minute shows within a second.
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &MainStatusBar::refresh);
    refresh();
}

void MainStatusBar::setNote(const QString &note)
{
    m_status->setText(note.isEmpty() ? tr("Status") : note);
}

void MainStatusBar::setUnprotected(const QString &reason)
{
    m_recovery->setText(reason.isEmpty() ? QString()
                                         : tr("Unsaved work is not protected: %1").arg(reason));
    m_recovery->setToolTip(m_recovery->text());
    m_recovery->setVisible(!reason.isEmpty());
}

void MainStatusBar::refresh()
{
    const QDateTime now = m_clock();
    const QLocale locale;
    m_date->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_time->setText(locale.toString(now.time(), QLocale::ShortFormat));
    // msec() is -1 for an invalid time; zero keeps the delay in range.
    const int msec = now.time().isValid() ? now.time().msec() : 0;
    // At 250 ms past the second this waits 760 ms, to 10 ms into the next one, so a slightly early
    // wake-up does not show the old time.
    m_timer->start(1000 - msec + 10);
}
