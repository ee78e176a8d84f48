// SPDX-License-Identifier: GPL-3.0-or-later
// The printer half of the common dialog.
#include "services/QtCommonDialog.h"

#include <QPrintDialog>
#include <QPrinter>

int QtCommonDialog::ShowPrinter()
{
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The dialog reads the range from the printer when it opens.
    const bool selection = Flags & PrintSelection;
    m_printer->setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);

    QPrintDialog dialog(m_printer.get(), m_parent);
    dialog.setWindowTitle(DialogTitle);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, !(Flags & NoPageNums));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selection);
    if (dialog.exec() != QDialog::Accepted) {
        m_printer.reset();
        return CancelError ? CancelErrorNumber : 0;
    }
    return 0;
}

QPrinter *QtCommonDialog::hDC()
{
    return m_printer.get();
}
