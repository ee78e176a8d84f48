// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRect>

#include <array>

class QWidget;
class SettingsStore;

// The frame's outer rectangle, remembered between runs in twips: keys MainLeft, MainTop,
// MainWidth and MainHeight of the section "Settings".
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    explicit WindowPlacement(SettingsStore &store, QObject *parent = nullptr);

    // Before the frame is first shown. A value that is not a number falls back to its
    // key's default; a rectangle that would be out of reach on every screen is moved onto
    // the nearest one.
    void restore(QWidget &frame);
    // When the frame closes; nothing is written while it is minimized.
    void save(const QWidget &frame);

    // The outer rectangle, in pixels, that restore asked for.
    QRect requestedGeometry() const { return m_requested; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitSizeToFrame();

    SettingsStore &m_store;
    QWidget *m_frame = nullptr;
    std::array<int, 4> m_restoredTwips{};
    QRect m_restoredPixels; // what the stored twips come to, before any move onto a screen
    QRect m_requested;
    bool m_sizePending = false;
};
