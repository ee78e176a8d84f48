// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/AppInfo.h"

#include <QString>

class QWidget;

// A message with an OK button and no icon, or a question with Yes and No. Tests hand in
// a fake that records the texts.
class MessageBox
{
public:
    virtual ~MessageBox() = default;
    virtual void show(const QString &text, const QString &title) = 0;
    void show(const QString &text) { show(text, appTitle()); }
    // True when the user answers Yes; No is the default button, and closing the box is No.
    virtual bool ask(const QString &text, const QString &title) = 0;
    bool ask(const QString &text) { return ask(text, appTitle()); }
};

class QtMessageBox : public MessageBox
{
public:
    explicit QtMessageBox(QWidget *parent = nullptr) : m_parent(parent) {}
    using MessageBox::ask;
    using MessageBox::show;
    void show(const QString &text, const QString &title) override;
    bool ask(const QString &text, const QString &title) override;

private:
    QWidget *m_parent;
};
