// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The name screen readers give the editor: its document's, the caption of the window it sits
// in, kept up to date as the caption changes (a Save As, a new number): the change is told
// of the accessible object that carries the name (the editor's view).
class AccessibleName : public QObject
{
public:
    AccessibleName(QWidget &editor, QObject &named);

    // The caption of the nearest window around the editor, without the modified mark.
    static QString of(const QWidget &editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchParent();

    QWidget &m_editor;
    QObject &m_named;
    QPointer<QWidget> m_watched;
};
