// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/MessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

// Shows modal message boxes and turns the button pressed into an answer. Each method builds its
// box on the stack and blocks in exec() until it is closed. For a choice, addButton() maps each
// named button to a standard or custom one, and choose() maps the pressed one back by its place in
// the list.
void QtMessageBox::show(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtMessageBox::ask(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

namespace {

// Each button carries its access key in its caption, one of its own within every box that
// offers it (the access key tests hold each box to that); the desktop's standard buttons
// keep their roles (and so their order), with our words.
QAbstractButton *standard(QMessageBox &box, QMessageBox::StandardButton which, const char *text)
{
    // The box owns the button it returns, so the pointer is good only as long as the box lives.
    QAbstractButton *button = box.addButton(which);
    button->setText(QMessageBox::tr(text));
    return button;
}

QAbstractButton *addButton(QMessageBox &box, MessageBox::Button button)
{
    using B = MessageBox::Button;
    // There is no default case, so compilers can warn when a new Button has no caption here. The
    // role given to a custom button, not its place in the list, decides where the platform puts
    // it.
    switch (button) {
    case B::Save:
        return standard(box, QMessageBox::Save, "&Save");
    case B::SaveAll:
        return standard(box, QMessageBox::SaveAll, "&Save All");
    case B::Discard:
        return standard(box, QMessageBox::Discard, "&Discard");
    case B::Cancel:
        return standard(box, QMessageBox::Cancel, "&Cancel");
    case B::DiscardAll:
        return box.addButton(QMessageBox::tr("&Discard All"), QMessageBox::DestructiveRole);
    case B::SaveAsPlain:
        return box.addButton(QMessageBox::tr("Save as &plain text"), QMessageBox::AcceptRole);
    case B::SaveAs:
        return box.addButton(QMessageBox::tr("Save &As..."), QMessageBox::ActionRole);
    case B::Recover:
        return box.addButton(QMessageBox::tr("&Recover"), QMessageBox::AcceptRole);
    case B::Later:
        return box.addButton(QMessageBox::tr("&Later"), QMessageBox::RejectRole);
    case B::Restore:
        return box.addButton(QMessageBox::tr("&Put the old version back"), QMessageBox::AcceptRole);
    case B::Keep:
        return box.addButton(QMessageBox::tr("&Keep the new version"),
                             QMessageBox::DestructiveRole);
    case B::SaveAnyway:
        return box.addButton(QMessageBox::tr("&Save anyway"), QMessageBox::DestructiveRole);
    case B::SaveAgain:
        return box.addButton(QMessageBox::tr("&Save it again"), QMessageBox::AcceptRole);
    case B::Reload:
        return box.addButton(QMessageBox::tr("&Reload"), QMessageBox::AcceptRole);
    case B::KeepAsIs:
        return box.addButton(QMessageBox::tr("&Keep"), QMessageBox::RejectRole);
    case B::ReloadLosingChanges:
        return box.addButton(QMessageBox::tr("&Reload and lose your changes"),
                             QMessageBox::DestructiveRole);
    case B::KeepMine:
        return box.addButton(QMessageBox::tr("&Keep mine"), QMessageBox::RejectRole);
    }
    return nullptr;
}

} // namespace

MessageBox::Button QtMessageBox::choose(const QString &text, const QList<Button> &buttons,
                                        Button defaultButton, const QString &title)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, m_parent);
    QList<QAbstractButton *> made;
    // made runs parallel to buttons, index for index; the lookups below depend on that.
    for (Button button : buttons)
        made << addButton(box, button);
    const qsizetype preferred = buttons.indexOf(defaultButton);
    // A default that is not among the buttons is ignored, and Qt then picks one itself.
    if (preferred >= 0)
        if (auto *push = qobject_cast<QPushButton *>(made.at(preferred)))
            box.setDefaultButton(push);
    // Among Save, Discard and Cancel this is Cancel; among Recover and Later it is Later, the
    // last. An empty list finds nothing and sets no escape button.
    const qsizetype escape = buttons.indexOf(escapeAnswer(buttons));
    if (escape >= 0)
        box.setEscapeButton(made.at(escape));
    box.exec();
    // The value exec() returns is not meaningful for custom buttons, so the clicked button itself
    // is looked up. If it is not one of ours, the answer is the same as for Escape.
    const qsizetype pressed = made.indexOf(box.clickedButton());
    return pressed >= 0 ? buttons.at(pressed) : escapeAnswer(buttons);
}
