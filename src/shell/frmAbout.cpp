// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/frmAbout.h"

#include "services/AppInfo.h"
#include "shell/EtchedRule.h"
#include "text/Twips.h"

#include <QEvent>
#include <QLabel>
#include <QTimerEvent>

namespace {
constexpr int kClientWidthTwips = 5865;
constexpr int kClientHeightTwips = 3630;
// After the box is shown, how long to wait for the window manager to report its frame,
// and how often to look.
constexpr int kFrameReportMs = 3000;
constexpr int kFrameLookMs = 20;
} // namespace

frmAbout::frmAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Tintpad"));
    setModal(true);
    const int tx = twipsPerPixel(logicalDpiX());
    const int ty = twipsPerPixel(logicalDpiY());
    setFixedSize(kClientWidthTwips / tx, kClientHeightTwips / ty);

    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);

    m_lblTitle = addLabel(QStringLiteral("lblTitle"), 1050, 240, 4095, 240);
    m_lblTitle->setText(tr("From the Tintpad developers: Tintpad"));
    QFont bold = m_lblTitle->font();
    bold.setBold(true);
    m_lblTitle->setFont(bold);
    m_lblTitle->setPalette(black);

    m_lblVersion = addLabel(QStringLiteral("lblVersion"), 1050, 480, 4095, 225);
    m_lblVersion->setText(QStringLiteral("Version ") + appVersion());

    m_lblDescription = addLabel(QStringLiteral("lblDescription"), 450, 765, 5175, 2130);
    m_lblDescription->setWordWrap(true);
    m_lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblDescription->setPalette(black);

    auto *line = new EtchedRule((5657 - 240) / tx, (5672 - 240) / tx, this);
    line->setObjectName(QStringLiteral("Line1"));
    line->move(240 / tx, 3000 / ty);

    m_lblDisclaimer = addLabel(QStringLiteral("lblDisclaimer"), 255, 3105, 5190, 345);
    m_lblDisclaimer->setText(tr("Copyright \u00a9 2026 the Tintpad developers. GPL 3 or later."));
    m_lblDisclaimer->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblDisclaimer->setPalette(black);

    Form_Load();
}

QLabel *frmAbout::addLabel(const QString &name, int left, int top, int width, int height)
{
    const int tx = twipsPerPixel(logicalDpiX());
    const int ty = twipsPerPixel(logicalDpiY());
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(left / tx, top / ty, width / tx, height / ty);
    return label;
}

QString frmAbout::descriptionText()
{
    return QStringLiteral("This program is still in development. ") + QStringLiteral("\r\n")
           + QStringLiteral("\r\n") + QStringLiteral("Please send your comments, questions or concerns by e-mail to ")
           + appContact()
           + QStringLiteral(". Tintpad was made for script writers: any idea that would make it "
                            "friendlier to them is welcome. A colour selector for choosing the "
                            "character colours is planned.");
}

bool frmAbout::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::Show) {
        m_centring = true;
        m_frameSeen = QSize();
        m_shown.start();
        centreOnOwner();
        // The window manager tells the frame without an event to the box: look again a
        // few times a second until it is known.
        if (m_centring && m_frameTimer == 0)
            m_frameTimer = startTimer(kFrameLookMs);
    }
    return handled;
}

void frmAbout::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_frameTimer)
        return QDialog::timerEvent(event);
    if (isVisible() && m_centring && m_shown.elapsed() < kFrameReportMs)
        centreOnOwner();
    if (!isVisible() || !m_centring || m_shown.elapsed() >= kFrameReportMs) {
        killTimer(m_frameTimer);
        m_frameTimer = 0;
        m_centring = false;
    }
}

void frmAbout::centreOnOwner()
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    const QRect ownerOuter = owner->frameGeometry();
    QRect outer = frameGeometry();
    QPoint inset; // from the outer corner to the inside's, while the frame is unknown
    if (outer.size() != size()) {
        // The frame is known; a window manager may still settle it once more, so the box
        // is done when the same frame is seen twice.
        if (outer.size() == m_frameSeen)
            m_centring = false;
        m_frameSeen = outer.size();
    } else {
        // Until then the frame is taken to be like the owner's, from the same window manager.
        inset = owner->geometry().topLeft() - ownerOuter.topLeft();
        outer.setSize(size() + (ownerOuter.size() - owner->size()));
    }
    const QPoint target = ownerOuter.center() - QPoint(outer.width() / 2, outer.height() / 2);
    if (frameGeometry().topLeft() != target + inset)
        move(target + inset);
}

void frmAbout::Form_Load()
{
    m_lblDescription->setText(descriptionText());
}
