// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowPlacement.h"

#include "services/AppInfo.h"
#include "text/Twips.h"
#include "services/SettingsStore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

const QString kSection = QStringLiteral("Settings");

struct Key
{
    const char *name;
    int defaultTwips;
};
constexpr std::array<Key, 4> kKeys{{{"MainLeft", 1000}, {"MainTop", 1000}, {"MainWidth", 6500}, {"MainHeight", 6500}}};

// Far beyond any screen, and still safe to turn into pixels.
constexpr float kLargestTwips = 1.0e9f;

// The frame must keep at least this much of itself (pixels) on some screen to be reachable.
constexpr int kReachableWidth = 48;
constexpr int kReachableHeight = 24;

// After the frame is shown, how long to wait for the window manager to report its frame.
constexpr int kFrameReportMs = 3000;

int toTwips(const QString &text, int defaultTwips)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    float value = QLocale().toFloat(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toFloat(trimmed, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > kLargestTwips)
        return defaultTwips;
    return int(std::lround(value));
}

int toPixels(int twips, int twipsPerPixel)
{
    return int(std::lround(double(twips) / twipsPerPixel));
}

bool reachable(const QRect &outer, const QRect &screen)
{
    const QRect shared = outer.intersected(screen);
    return shared.width() >= std::min(kReachableWidth, outer.width())
           && shared.height() >= std::min(kReachableHeight, outer.height());
}

qint64 distance(const QRect &outer, const QRect &screen)
{
    const QPoint centre = outer.center();
    const qint64 dx = centre.x() < screen.left() ? screen.left() - centre.x()
                      : centre.x() > screen.right() ? centre.x() - screen.right() : 0;
    const qint64 dy = centre.y() < screen.top() ? screen.top() - centre.y()
                      : centre.y() > screen.bottom() ? centre.y() - screen.bottom() : 0;
    return dx * dx + dy * dy;
}

// The rectangle cut down to the area's size, then moved into it.
QRect within(QRect outer, const QRect &area)
{
    outer.setWidth(std::min(outer.width(), area.width()));
    outer.setHeight(std::min(outer.height(), area.height()));
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    return outer;
}

// Moves (and if need be shrinks) the rectangle onto the nearest screen when no screen
// shows enough of it. A rectangle larger than the screen that shows most of it (a smaller
// screen, another scale) is shrunk to that screen's free area and kept inside it; one that
// fits stays where it was, even partly off the screen.
QRect ontoAScreen(QRect outer)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return outer;
    QRect nearest, most;
    qint64 best = -1, shown = 0;
    for (const QScreen *screen : screens) {
        const QRect area = screen->availableGeometry();
        const QRect shared = outer.intersected(area);
        if (reachable(outer, area) && qint64(shared.width()) * shared.height() > shown) {
            shown = qint64(shared.width()) * shared.height();
            most = area;
        }
        const qint64 d = distance(outer, area);
        if (best < 0 || d < best) {
            best = d;
            nearest = area;
        }
    }
    if (most.isNull())
        return within(outer, nearest);
    if (outer.width() > most.width() || outer.height() > most.height())
        return within(outer, most);
    return outer;
}

} // namespace

WindowPlacement::WindowPlacement(SettingsStore &store, QObject *parent)
    : QObject(parent), m_store(store)
{
}

void WindowPlacement::restore(QWidget &frame)
{
    for (size_t i = 0; i < kKeys.size(); ++i) {
        const QString text = m_store.GetSetting(appTitle(), kSection, QString::fromLatin1(kKeys[i].name),
                                                QString::number(kKeys[i].defaultTwips));
        m_restoredTwips[i] = toTwips(text, kKeys[i].defaultTwips);
    }
    const int tx = twipsPerPixel(frame.logicalDpiX());
    const int ty = twipsPerPixel(frame.logicalDpiY());
    m_restoredPixels = QRect(toPixels(m_restoredTwips[0], tx), toPixels(m_restoredTwips[1], ty),
                             std::max(1, toPixels(m_restoredTwips[2], tx)),
                             std::max(1, toPixels(m_restoredTwips[3], ty)));
    m_requested = ontoAScreen(m_restoredPixels);

    // Before the first show the window manager's frame is unknown: the position given now
    // is the frame's, the size the inside's. Once the frame is known the size is trimmed
    // so that the outer rectangle is the one asked for.
    m_frame = &frame;
    frame.move(m_requested.topLeft());
    frame.resize(m_requested.size() - (frame.frameGeometry().size() - frame.size()));
    m_sizePending = true;
    frame.installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && m_sizePending) {
        switch (event->type()) {
        case QEvent::Show:
            QTimer::singleShot(kFrameReportMs, this, [this] { m_sizePending = false; });
            fitSizeToFrame();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::UpdateRequest:
            fitSizeToFrame();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::fitSizeToFrame()
{
    if (!m_frame->isVisible() || m_frame->isMinimized() || m_frame->isMaximized())
        return;
    const QSize border = m_frame->frameGeometry().size() - m_frame->size();
    if (border == QSize(0, 0))
        return; // no frame reported yet
    m_sizePending = false;
    const QSize inside = m_requested.size() - border;
    if (m_frame->size() != inside)
        m_frame->resize(inside);
    if (m_frame->frameGeometry().topLeft() != m_requested.topLeft())
        m_frame->move(m_requested.topLeft());
}

void WindowPlacement::save(const QWidget &frame)
{
    if (frame.isMinimized())
        return;
    const int tx = twipsPerPixel(frame.logicalDpiX());
    const int ty = twipsPerPixel(frame.logicalDpiY());
    const QRect outer = frame.frameGeometry();
    const std::array<int, 4> pixels{outer.left(), outer.top(), outer.width(), outer.height()};
    const std::array<int, 4> restored{m_restoredPixels.left(), m_restoredPixels.top(),
                                      m_restoredPixels.width(), m_restoredPixels.height()};
    const std::array<int, 4> perPixel{tx, ty, tx, ty};
    for (size_t i = 0; i < kKeys.size(); ++i) {
        // An edge that did not move keeps its stored twips, so nothing creeps by rounding.
        const bool unmoved = !m_restoredPixels.isNull() && pixels[i] == restored[i];
        const qint64 twips = unmoved ? m_restoredTwips[i] : qint64(pixels[i]) * perPixel[i];
        m_store.SaveSetting(appTitle(), kSection, QString::fromLatin1(kKeys[i].name), QString::number(twips));
    }
}
