// SPDX-License-Identifier: GPL-3.0-or-later
// The printer half of the common dialog.
#include "services/QtCommonDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include <memory>

namespace {

// Qt's own printer dialog (6.4) keeps offering "Pages from" when page ranges are switched
// off, and its choice would be ignored: the page-range controls go once it is shown.
class NoPageRange : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            for (const char *name :
                 {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit"}) {
                if (auto *control = watched->findChild<QWidget *>(QLatin1String(name)))
                    control->hide();
            }
            // The "to" between the two spin boxes has a generated name that other forms of
            // the dialog use too: it is the one beside them.
            if (auto *from = watched->findChild<QWidget *>(QStringLiteral("from"))) {
                for (QWidget *label : watched->findChildren<QWidget *>(QStringLiteral("label_3")))
                    if (label->parentWidget() == from->parentWidget())
                        label->hide();
            }
        }
        return false;
    }
};

} // namespace

int QtCommonDialog::ShowPrinter()
{
    // One printer for the run, so the dialog offers again what was chosen last (the
    // printer, or the file printed to).
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printerChosen = false;
    // The dialog reads the range from the printer when it opens.
    const bool selection = Flags & PrintSelection;
    m_printer->setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);

    QPrintDialog dialog(m_printer.get(), m_parent);
    dialog.setWindowTitle(DialogTitle);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options.setFlag(QAbstractPrintDialog::PrintPageRange, !(Flags & NoPageNums));
    options.setFlag(QAbstractPrintDialog::PrintSelection, selection);
    options.setFlag(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOptions(options);
    NoPageRange noPageRange;
    if (Flags & NoPageNums)
        dialog.installEventFilter(&noPageRange);
    // The program's own option, on a page of the dialog's options.
    // Declared after the dialog, so it goes first, whether or not the dialog took it in.
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("tintpadOptions"));
    page->setWindowTitle(QCoreApplication::translate("QtCommonDialog", "Colours"));
    auto *background = new QCheckBox(
        QCoreApplication::translate("QtCommonDialog", "Print the &background"), page.get());
    background->setObjectName(QStringLiteral("chkPrintBackground"));
    background->setChecked(PrintBackground);
    auto *layout = new QVBoxLayout(page.get());
    layout->addWidget(background);
    layout->addStretch();
    dialog.setOptionTabs({page.get()});
    if (dialog.exec() != QDialog::Accepted)
        return CancelError ? CancelErrorNumber : 0;
    PrintBackground = background->isChecked();
    m_printerChosen = true;
    return 0;
}

QPrinter *QtCommonDialog::hDC()
{
    return m_printerChosen ? m_printer.get() : nullptr;
}
