// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/AppInfo.h"

#include <QList>
#include <QString>

class QWidget;

// A message with an OK button and no icon, or a question with Yes and No, or a choice
// among named buttons. Tests hand in a fake that records the texts.
class MessageBox
{
public:
    // The buttons a choice may offer. Save, Save All, Discard and Cancel are the desktop's
    // standard buttons; the rest carry their own words.
    enum class Button {
        Save,
        SaveAll,
        Discard,
        DiscardAll,
        Cancel,
        SaveAsPlain,
        SaveAs,
        Recover,
        Later,
        Restore,
        Keep,
        SaveAnyway,
        SaveAgain,
        Reload,
        KeepAsIs,
        ReloadLosingChanges,
        KeepMine
    };

    virtual ~MessageBox() = default;
    virtual void show(const QString &text, const QString &title) = 0;
    void show(const QString &text) { show(text, appTitle()); }
    // True when the user answers Yes; No is the default button, and closing the box is No.
    virtual bool ask(const QString &text, const QString &title) = 0;
    bool ask(const QString &text) { return ask(text, appTitle()); }
    // The button the user pressed. Escape and closing the box answer Cancel when it is
    // offered, else the last button.
    virtual Button choose(const QString &text, const QList<Button> &buttons, Button defaultButton,
                          const QString &title) = 0;
    Button choose(const QString &text, const QList<Button> &buttons, Button defaultButton)
    {
        return choose(text, buttons, defaultButton, appTitle());
    }
    // What a press of Escape answers among buttons.
    static Button escapeAnswer(const QList<Button> &buttons)
    {
        return buttons.contains(Button::Cancel) || buttons.isEmpty() ? Button::Cancel
                                                                     : buttons.last();
    }
};

class QtMessageBox : public MessageBox
{
public:
    explicit QtMessageBox(QWidget *parent = nullptr) : m_parent(parent) {}
    using MessageBox::ask;
    using MessageBox::choose;
    using MessageBox::show;
    void show(const QString &text, const QString &title) override;
    bool ask(const QString &text, const QString &title) override;
    Button choose(const QString &text, const QList<Button> &buttons, Button defaultButton,
                  const QString &title) override;

private:
    QWidget *m_parent;
};
