// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/AppInfo.h"

#include <QString>

class QWidget;

// A message with an OK button and no icon. Tests hand in a fake that records the texts.
class MessageBox
{
public:
    virtual ~MessageBox() = default;
    virtual void show(const QString &text, const QString &title) = 0;
    void show(const QString &text) { show(text, appTitle()); }
};

class QtMessageBox : public MessageBox
{
public:
    explicit QtMessageBox(QWidget *parent = nullptr) : m_parent(parent) {}
    using MessageBox::show;
    void show(const QString &text, const QString &title) override;

private:
    QWidget *m_parent;
};
