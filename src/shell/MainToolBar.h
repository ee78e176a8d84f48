// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QToolBar>

class QListWidget;

// tbToolBar: New, Open, Save | Print | Cut, Copy. Each button's key is also its tool tip
// and its image key. It holds the hidden colour staging list too.
class MainToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit MainToolBar(QWidget *parent = nullptr);

    // The keys of the buttons, left to right; separators are empty.
    QStringList itemKeys() const;
    QListWidget *ColorList() const { return m_colorList; }

signals:
    void ButtonClick(const QString &key);

private:
    void addButton(const QString &key);

    QListWidget *m_colorList;
};
