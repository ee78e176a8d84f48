// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QSize>

class QLabel;

// The About box: title, version, a note from the author, a rule and a notice. No buttons:
// it closes with its close control or Escape.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *owner = nullptr);

    QLabel *lblTitle() const { return m_lblTitle; }
    QLabel *lblVersion() const { return m_lblVersion; }
    QLabel *lblDescription() const { return m_lblDescription; }
    QLabel *lblDisclaimer() const { return m_lblDisclaimer; }

    // The description exactly as the box shows it.
    static QString descriptionText();

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void Form_Load();
    // Puts the centre of the box's outer rectangle on that of its owner's. The window
    // manager reports the box's frame only after it is shown, so this runs again until
    // the frame is known.
    void centreOnOwner();
    QLabel *addLabel(const QString &name, int left, int top, int width, int height);

    QLabel *m_lblTitle;
    QLabel *m_lblVersion;
    QLabel *m_lblDescription;
    QLabel *m_lblDisclaimer;
    bool m_centring = false;
    QSize m_frameSeen; // the outer size last seen once the frame was known
    int m_frameTimer = 0;
    QElapsedTimer m_shown;
};
