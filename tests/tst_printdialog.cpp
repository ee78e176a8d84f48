// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt printer dialog behind File > Print: no page-range choice when the flags switch it
// off, the selection choice only with a selection, and the output file remembered for
// the run.
#include "services/QtCommonDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs show() and hands the printer dialog it opens to answer once it is on screen.
void withDialog(const std::function<void()> &show,
                const std::function<void(QPrintDialog *)> &answer)
{
    // ShowPrinter() keeps control until its dialog closes, so the answer has to come from inside
    // the dialog's own event loop. A timer started before show() goes on ticking there, every 20
    // ms, and looks for the active modal window.
    QTimer poll;
    poll.setInterval(20);
    bool done = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        // Ticks go on while the dialog is open, and an answer that clicks or types may let another
        // one in. Setting done before calling answer() keeps the answer to one run.
        if (!dialog || done || !dialog->isVisible())
            return;
        done = true;
        answer(dialog);
    });
    poll.start();
    show();
    // By now show() has returned; if no printer dialog came up meanwhile, this fails.
    QVERIFY(done);
}

// A range choice is offered when the user can pick it once the dialog's options are
// opened: shown in its group and enabled.
bool offered(QPrintDialog *dialog, const QString &text)
{
    // isHidden() tells only of a widget hidden by itself, so a choice inside folded options still
    // counts as offered, where isVisible() would say no. The first button with exactly this text
    // decides.
    for (QRadioButton *choice : dialog->findChildren<QRadioButton *>()) {
        if (choice->text() == text)
            return !choice->isHidden() && !choice->parentWidget()->isHidden() &&
                   choice->isEnabled();
    }
    // A choice that the dialog does not have at all counts as not offered.
    return false;
}

// Unfolds the dialog's options, where the range and the program's own choices are.
void openOptions(QPrintDialog *dialog)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        // Part of the caption is enough, so a mnemonic mark before the word or other characters
        // after it do not matter.
        if (button->isVisible() && button->text().contains(QLatin1String("Options"))) {
            button->click();
            return;
        }
    }
    // QFAIL leaves this helper alone; the calling lambda goes on and can still close the dialog.
    QFAIL("no Options button");
}

} // namespace

// Each case sets up a QtCommonDialog, opens its printer dialog through withDialog() and answers
// from a lambda. What the lambda sees goes into captured locals, which are compared after
// ShowPrinter() has returned.
class TestPrintDialog : public QObject
{
    Q_OBJECT

private slots:
    void rangeChoices_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("selectionOffered");
        // Both rows carry NoPageNums, which is why rangeChoices() can expect no page range
        // whatever the row. The flags are summed, so a flag may stand in a sum only once.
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
        // Both start at the opposite of what is expected, so values the lambda never set cannot
        // pass. In the "selection" row, selection starts false and has to become true.
        bool pages = true, selection = !selectionOffered;
        int result = 0;
        withDialog([&] { result = common.ShowPrinter(); },
                   [&](QPrintDialog *dialog) {
                       // The options stay folded here; offered() gives the same answer either way.
                       pages = offered(dialog, QStringLiteral("Pages from"));
                       selection = offered(dialog, QStringLiteral("Selection"));
                       dialog->reject();
                   });
        QVERIFY(!pages);
        QCOMPARE(selection, selectionOffered);
        QCOMPARE(result, CommonDialog::CancelErrorNumber);
        // A cancelled first dialog leaves no printer behind.
        QCOMPARE(common.hDC(), nullptr);
    }

    // Without a page range nothing of it is left on screen: no "to" between no spin boxes.
    void noRemnantOfThePageRange_data() { rangeChoices_data(); }

    void noRemnantOfThePageRange()
    {
        QFETCH(int, flags);
        QtCommonDialog common;
        common.DialogTitle = QStringLiteral("Print");
        common.CancelError = true;
        common.Flags = flags;
        // A list that is not empty from the start makes the test fail if the lambda never ran; it
        // is cleared once the dialog is there.
        QStringList shown{QStringLiteral("not looked at")};
        withDialog([&] { common.ShowPrinter(); },
                   [&](QPrintDialog *dialog) {
                       shown.clear();
                       // The options come first: while they are folded nothing in them is visible,
                       // and the search below would pass without having looked at anything.
                       openOptions(dialog);
                       for (QWidget *widget : dialog->findChildren<QWidget *>()) {
                           if (!widget->isVisibleTo(dialog))
                               continue;
                           auto *label = qobject_cast<QLabel *>(widget);
                           // The mnemonic mark and outer spaces are dropped before comparing, so
                           // "&to " is found as "to".
                           if (label && label->text().remove(QLatin1Char('&')).trimmed() ==
                                            QLatin1String("to"))
                               shown << QStringLiteral("label ") + label->objectName();
                           // The number of copies has a spin box of its own that stays without a
                           // page range; another one on screen would belong to the range.
                           if (auto *spin = qobject_cast<QSpinBox *>(widget);
                               spin && spin->objectName() != "copies")
                               shown << QStringLiteral("spin box ") + spin->objectName();
                       }
                       dialog->reject();
                   });
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QStringLiteral(", "))));
    }

    // The program's own option sits among the dialog's options: on or off as asked, and
    // what the user leaves there is read back only when the dialog is accepted.
    void backgroundOption_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("after");
        QTest::newRow("on, left, printed") << true << false << true << true;
        QTest::newRow("on, switched off, printed") << true << true << true << false;
        QTest::newRow("off, switched on, printed") << false << true << true << true;
        // The box goes from on to off, then reject() follows: PrintBackground must still be true.
        // This row tells reading back on acceptance from reading back every time.
        QTest::newRow("on, switched off, cancelled") << true << true << false << true;
    }

    void backgroundOption()
    {
        QFETCH(bool, before);
        QFETCH(bool, toggle);
        QFETCH(bool, accept);
        QFETCH(bool, after);
        QTemporaryDir dir;
        QtCommonDialog common;
        common.DialogTitle = QStringLiteral("Print");
        common.CancelError = true;
        common.Flags = CommonDialog::ReturnDC + CommonDialog::NoPageNums;
        common.PrintBackground = before;
        QString caption;
        bool shownChecked = !before;
        withDialog([&] { common.ShowPrinter(); },
                   [&](QPrintDialog *dialog) {
                       // Points an accepted dialog at a file in the temporary folder, which goes
                       // away with the test.
                       if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                           name->setText(dir.filePath(QStringLiteral("out.pdf")));
                       openOptions(dialog);
                       auto *box =
                           dialog->findChild<QCheckBox *>(QStringLiteral("chkPrintBackground"));
                       QVERIFY(box);
                       caption = box->text();
                       shownChecked = box->isChecked();
                       // Its page of the options can be brought up.
                       QTabWidget *tabs = nullptr;
                       // Climbs from the box through its parents to the nearest tab widget; the
                       // loop ends with null if there is none.
                       for (QWidget *w = box->parentWidget(); w && !tabs; w = w->parentWidget())
                           tabs = qobject_cast<QTabWidget *>(w);
                       QVERIFY(tabs);
                       // setCurrentWidget() takes a page of the tab widget, so the box has to sit
                       // directly on its page.
                       tabs->setCurrentWidget(box->parentWidget());
                       // isVisible() needs every ancestor on screen: the options unfolded and this
                       // page in front.
                       QVERIFY(box->isVisible());
                       if (toggle)
                           box->click();
                       accept ? dialog->accept() : dialog->reject();
                   });
        QCOMPARE(caption, QStringLiteral("Print the &background"));
        QCOMPARE(shownChecked, before);
        QCOMPARE(common.PrintBackground, after);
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
                       // Typed as a user would: selecting all makes the path replace whatever name
                       // was offered, and Return in the field has to accept the dialog by itself.
                       name->setFocus();
                       name->selectAll();
                       QTest::keyClicks(name, path);
                       QTest::keyClick(name, Qt::Key_Return);
                   });
        QCOMPARE(result, 0);
        QVERIFY(common.hDC());
        QCOMPARE(common.hDC()->outputFileName(), path);

        // Cancel comes first, then acceptance, on the same object: the second round shows that the
        // cancelled dialog did not lose the name.
        for (bool accept : {false, true}) {
            // Stays empty if the dialog has no such field, and the comparison with path then
            // fails.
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
        // The printer of the accepted dialogs still writes to the typed file.
        QCOMPARE(common.hDC()->outputFileName(), path);
    }
};

QTEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
