// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt printer dialog behind File > Print: no page-range choice when the flags switch it
// off, the selection choice only with a selection, and the output file remembered for
// the run.
#include "services/QtCommonDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs show() and hands the printer dialog it opens to answer once it is on screen.
void withDialog(const std::function<void()> &show,
                const std::function<void(QPrintDialog *)> &answer)
{
    QTimer poll;
    poll.setInterval(20);
    bool done = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog || done || !dialog->isVisible())
            return;
        done = true;
        answer(dialog);
    });
    poll.start();
    show();
    QVERIFY(done);
}

// A range choice is offered when the user can pick it once the dialog's options are
// opened: shown in its group and enabled.
bool offered(QPrintDialog *dialog, const QString &text)
{
    for (QRadioButton *choice : dialog->findChildren<QRadioButton *>()) {
        if (choice->text() == text)
            return !choice->isHidden() && !choice->parentWidget()->isHidden() &&
                   choice->isEnabled();
    }
    return false;
}

} // namespace

class TestPrintDialog : public QObject
{
    Q_OBJECT

private slots:
    void rangeChoices_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("selectionOffered");
        QTest::newRow("all pages") << (CommonDialog::ReturnDC + CommonDialog::NoPageNums) << false;
        QTest::newRow("selection")
            << (CommonDialog::ReturnDC + CommonDialog::NoPageNums + CommonDialog::PrintSelection)
            << true;
    }

    void rangeChoices()
    {
        QFETCH(int, flags);
        QFETCH(bool, selectionOffered);
        QtCommonDialog common;
        common.DialogTitle = QStringLiteral("Print");
        common.CancelError = true;
        common.Flags = flags;
        bool pages = true, selection = !selectionOffered;
        int result = 0;
        withDialog([&] { result = common.ShowPrinter(); },
                   [&](QPrintDialog *dialog) {
                       pages = offered(dialog, QStringLiteral("Pages from"));
                       selection = offered(dialog, QStringLiteral("Selection"));
                       dialog->reject();
                   });
        QVERIFY(!pages);
        QCOMPARE(selection, selectionOffered);
        QCOMPARE(result, CommonDialog::CancelErrorNumber);
        QCOMPARE(common.hDC(), nullptr);
    }

    // The file typed in the first dialog is offered by the next one, also after a Cancel.
    void outputFileIsRemembered()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("listing.pdf"));
        QtCommonDialog common;
        common.DialogTitle = QStringLiteral("Print");
        common.CancelError = true;
        common.Flags = CommonDialog::ReturnDC + CommonDialog::NoPageNums;
        int result = -1;
        withDialog([&] { result = common.ShowPrinter(); },
                   [&](QPrintDialog *dialog) {
                       auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
                       QVERIFY(name && name->isEnabled());
                       name->setFocus();
                       name->selectAll();
                       QTest::keyClicks(name, path);
                       QTest::keyClick(name, Qt::Key_Return);
                   });
        QCOMPARE(result, 0);
        QVERIFY(common.hDC());
        QCOMPARE(common.hDC()->outputFileName(), path);

        for (bool accept : {false, true}) {
            QString offeredName;
            withDialog([&] { result = common.ShowPrinter(); },
                       [&](QPrintDialog *dialog) {
                           if (auto *name =
                                   dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                               offeredName = name->text();
                           accept ? dialog->accept() : dialog->reject();
                       });
            QCOMPARE(offeredName, path);
            QCOMPARE(result, accept ? 0 : int(CommonDialog::CancelErrorNumber));
        }
        QCOMPARE(common.hDC()->outputFileName(), path);
    }
};

QTEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
