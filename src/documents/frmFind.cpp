// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/frmFind.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the Find and Replace dialog and keeps its buttons in step with its state, but does no
// searching. A click goes out as a signal, request() gives the fields as they stand, and
// setRunning() tells the dialog when a search starts or ends. Whether a button can be clicked is
// decided in updateButtons() alone, from the running flag and the find text.
frmFind::frmFind(QWidget *parent)
    : QDialog(parent)
    , m_txtFind(new QLineEdit(this))
    , m_lblReplace(new QLabel(tr("Re&place with:"), this))
    , m_txtReplace(new QLineEdit(this))
    , m_chkMatchCase(new QCheckBox(tr("Match &case"), this))
    , m_chkWholeWord(new QCheckBox(tr("Match &whole word only"), this))
    , m_chkWrapAround(new QCheckBox(tr("Wrap ar&ound"), this))
    , m_optUp(new QRadioButton(tr("&Up"), this))
    , m_optDown(new QRadioButton(tr("&Down"), this))
    , m_cmdFindNext(new QPushButton(tr("&Find Next"), this))
    , m_cmdReplace(new QPushButton(tr("&Replace"), this))
    , m_cmdReplaceAll(new QPushButton(tr("Replace &All"), this))
    , m_cmdStop(new QPushButton(tr("&Stop"), this))
    , m_cmdClose(new QPushButton(tr("Close"), this))
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_txtFind->setObjectName(QStringLiteral("txtFind"));
    m_txtReplace->setObjectName(QStringLiteral("txtReplace"));
    m_lblReplace->setBuddy(m_txtReplace);
    m_chkWrapAround->setChecked(true);
    m_optDown->setChecked(true);
    // Enter in either field presses Find Next, as long as that button is enabled.
    m_cmdFindNext->setDefault(true);

    auto *lblFind = new QLabel(tr("Fi&nd what:"), this);
    lblFind->setBuddy(m_txtFind);
    auto *fields = new QGridLayout;
    fields->addWidget(lblFind, 0, 0);
    fields->addWidget(m_txtFind, 0, 1);
    fields->addWidget(m_lblReplace, 1, 0);
    fields->addWidget(m_txtReplace, 1, 1);

    auto *direction = new QGroupBox(tr("Direction"), this);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_optUp);
    directionLayout->addWidget(m_optDown);
    auto *options = new QGridLayout;
    options->addWidget(m_chkMatchCase, 0, 0);
    options->addWidget(m_chkWholeWord, 1, 0);
    options->addWidget(m_chkWrapAround, 2, 0);
    options->addWidget(direction, 0, 1, 3, 1);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch();
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_cmdFindNext, m_cmdReplace, m_cmdReplaceAll, m_cmdStop, m_cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_cmdFindNext, &QPushButton::clicked, this, &frmFind::findNextClicked);
    connect(m_cmdReplace, &QPushButton::clicked, this, &frmFind::replaceClicked);
    connect(m_cmdReplaceAll, &QPushButton::clicked, this, &frmFind::replaceAllClicked);
    connect(m_cmdStop, &QPushButton::clicked, this, &frmFind::stopClicked);
    // Close ends the dialog through reject(), as Escape does, and sends no stopClicked.
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_txtFind, &QLineEdit::textChanged, this, &frmFind::updateButtons);
    // No textChanged has been sent yet, so the first state is set here: with an empty find field,
    // all but Close are disabled.
    updateButtons();
}

void frmFind::showFor(bool replaceMode, const QString &what)
{
    m_replaceMode = replaceMode;
    setWindowTitle(replaceMode ? tr("Replace") : tr("Find"));
    // The list needs one element type, hence the casts. Hiding the replace field does not clear
    // it, so request() still carries its text in Find mode.
    for (QWidget *w : {static_cast<QWidget *>(m_lblReplace), static_cast<QWidget *>(m_txtReplace),
                       static_cast<QWidget *>(m_cmdReplace), static_cast<QWidget *>(m_cmdReplaceAll)})
        w->setVisible(replaceMode);
    // An empty what keeps the text of the last search.
    if (!what.isEmpty())
        m_txtFind->setText(what);
    m_txtFind->selectAll();
    updateButtons();
    // Comes after the rows are shown or hidden, so that the size fits what is left.
    adjustSize();
    show();
    // show() does nothing for a dialog already open, perhaps behind another window, so it is also
    // raised and activated.
    raise();
    activateWindow();
    m_txtFind->setFocus();
}

FindRequest frmFind::request() const
{
    FindRequest r;
    r.what = m_txtFind->text();
    r.replaceWith = m_txtReplace->text();
    r.matchCase = m_chkMatchCase->isChecked();
    r.wholeWord = m_chkWholeWord->isChecked();
    // Up and Down share a group box and so exclude each other; reading one is enough.
    r.down = m_optDown->isChecked();
    r.wrapAround = m_chkWrapAround->isChecked();
    return r;
}

void frmFind::setRunning(bool running)
{
    // Kept as a flag because typing in the find field during a search also runs updateButtons(),
    // which must not enable the search buttons again.
    m_running = running;
    updateButtons();
}

void frmFind::updateButtons()
{
    // With "abc" and no search running, the first three are enabled and Stop is not; during a
    // search it is the reverse. The text is not trimmed, so a single space counts as something to
    // find.
    const bool ready = !m_running && !m_txtFind->text().isEmpty();
    m_cmdFindNext->setEnabled(ready);
    m_cmdReplace->setEnabled(ready);
    m_cmdReplaceAll->setEnabled(ready);
    m_cmdStop->setEnabled(m_running);
}
