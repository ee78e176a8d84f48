// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The name screen readers give the editor: its document's, the caption of the window it sits
// in, kept up to date as the caption changes (a Save As, a new number).
class AccessibleName : public QObject
{
public:
    explicit AccessibleName(QWidget &editor);

    // The caption of the nearest window around the editor, without the modified mark.
    static QString of(const QWidget &editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchParent();

    QWidget &m_editor;
    QPointer<QWidget> m_watched;
};
