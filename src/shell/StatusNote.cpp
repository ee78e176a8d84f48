// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StatusNote.h"

#include <QLabel>
#include <QTimer>

// Puts a passing text in a label, then restores the text the label held when this object was
// built.
StatusNote::StatusNote(QLabel *panel, int milliseconds)
    : QObject(panel)
    , m_panel(panel)
    , m_resting(panel->text())
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(milliseconds);
    connect(m_timer, &QTimer::timeout, this, [this] { m_panel->setText(m_resting); });
}

void StatusNote::show(const QString &text)
{
    m_panel->setText(text);
    // Starting a running timer begins its countdown again, so a second note gets its full time.
    m_timer->start();
}
