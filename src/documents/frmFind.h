// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/FindRequest.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The Find and Replace dialog: find what, replace with (in replace mode), match case,
// whole word, direction and wrap around. It stays open beside the documents; its buttons
// ask its owner to act.
class frmFind : public QDialog
{
    Q_OBJECT

public:
    explicit frmFind(QWidget *parent = nullptr);

    // Shows it for Find (replaceMode false) or Replace, with what in the find field.
    void showFor(bool replaceMode, const QString &what);
    bool isReplaceMode() const { return m_replaceMode; }
    FindRequest request() const;
    // While a search runs only Stop and Close take clicks.
    void setRunning(bool running);

    QLineEdit *txtFind() const { return m_txtFind; }
    QLineEdit *txtReplace() const { return m_txtReplace; }
    QCheckBox *chkMatchCase() const { return m_chkMatchCase; }
    QCheckBox *chkWholeWord() const { return m_chkWholeWord; }
    QCheckBox *chkWrapAround() const { return m_chkWrapAround; }
    QRadioButton *optUp() const { return m_optUp; }
    QRadioButton *optDown() const { return m_optDown; }
    QPushButton *cmdFindNext() const { return m_cmdFindNext; }
    QPushButton *cmdReplace() const { return m_cmdReplace; }
    QPushButton *cmdReplaceAll() const { return m_cmdReplaceAll; }
    QPushButton *cmdStop() const { return m_cmdStop; }

signals:
    void findNextClicked();
    void replaceClicked();
    void replaceAllClicked();
    void stopClicked();

private:
    void updateButtons();

    bool m_replaceMode = false;
    bool m_running = false;
    QLineEdit *m_txtFind;
    QLabel *m_lblReplace;
    QLineEdit *m_txtReplace;
    QCheckBox *m_chkMatchCase;
    QCheckBox *m_chkWholeWord;
    QCheckBox *m_chkWrapAround;
    QRadioButton *m_optUp;
    QRadioButton *m_optDown;
    QPushButton *m_cmdFindNext;
    QPushButton *m_cmdReplace;
    QPushButton *m_cmdReplaceAll;
    QPushButton *m_cmdStop;
    QPushButton *m_cmdClose;
};
