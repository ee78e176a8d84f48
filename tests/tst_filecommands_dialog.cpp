// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt file dialog behind the file commands: the filter in Qt's form, the title, a
// name used as typed (no added extension), Qt's question before saving over a file that
// exists, Cancel as no name.
#include "services/QtCommonDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

struct Seen
{
    QString title;
    QStringList filters;
    bool confirmsOverwrite = true;
    QString suffix;
    QFileDialog::FileMode mode = QFileDialog::ExistingFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool found = false;
    bool questioned = false;
    bool leftOpen = false; // still open long after it was answered
};

// Answers the dialog that show() opens: selects name and accepts, or cancels when name is
// empty. A question asked after that (such as "replace it?") is noted and answered Yes.
//
// The name is put in when the dialog is shown, before its window becomes active: once the
// name field has the focus, selectFile() leaves the field as it is, and accepting an empty
// field only opens the folder, so the dialog would wait for ever. The answer itself is
// queued, as the dialog's event loop is not running yet.
class DialogAnswerer : public QObject
{
public:
    explicit DialogAnswerer(const QString &name)
        : m_name(name)
    {
        qApp->installEventFilter(this);
    }
    Seen seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            seen.questioned = true;
            QMetaObject::invokeMethod(
                box,
                [box] {
                    if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                        yes->click();
                    else
                        box->reject();
                },
                Qt::QueuedConnection);
            return false;
        }
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (!dialog || seen.found)
            return false;
        seen.found = true;
        seen.title = dialog->windowTitle();
        seen.filters = dialog->nameFilters();
        seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        seen.suffix = dialog->defaultSuffix();
        seen.mode = dialog->fileMode();
        seen.acceptMode = dialog->acceptMode();
        if (m_name.isEmpty()) {
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        } else {
            dialog->selectFile(m_name);
            // QFileDialog's own accept(), through QDialog's public slot.
            QMetaObject::invokeMethod(static_cast<QDialog *>(dialog), &QDialog::accept,
                                      Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString m_name;
};

Seen answerDialog(const std::function<void()> &show, const QString &name)
{
    DialogAnswerer answerer(name);
    // Should the answer not close it, the dialog is closed here: a failure, not a hang.
    QTimer rescue;
    rescue.setInterval(20000);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            answerer.seen.leftOpen = true;
            open->reject();
        }
    });
    rescue.start();
    show();
    return answerer.seen;
}

} // namespace

class TestCommonDialog : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void show_data();
    void show();
    void filterShowsItsFiles_data();
    void filterShowsItsFiles();
};

void TestCommonDialog::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the script filter") << "Script Files (*.cs)|*.cs|All Files (*.*)|*.*"
                                       << "Script Files (*.cs);;All Files (*.*)";
    QTest::newRow("pattern added to a bare description") << "Text|*.txt;*.log" << "Text (*.txt *.log)";
    QTest::newRow("empty") << "" << "";
}

void TestCommonDialog::filter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(QtCommonDialog::qtFilter(filter), expected);
}

void TestCommonDialog::show_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("name"); // in the temporary folder; empty: Cancel
    QTest::addColumn<bool>("asks");    // whether replacing the file is questioned first
    QTest::newRow("open a file") << false << "existing.cs" << false;
    QTest::newRow("open a name that does not exist") << false << "typed" << false;
    QTest::newRow("open, cancel") << false << "" << false;
    QTest::newRow("save over a file asks first") << true << "existing.cs" << true;
    QTest::newRow("save a name without extension") << true << "typed" << false;
    QTest::newRow("save, cancel") << true << "" << false;
}

void TestCommonDialog::show()
{
    QFETCH(bool, save);
    QFETCH(QString, name);
    QFETCH(bool, asks);
    QTemporaryDir dir;
    QFile existing(dir.filePath("existing.cs"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);

    QtCommonDialog dialog;
    dialog.DialogTitle = save ? QStringLiteral("Save As") : QStringLiteral("Open");
    dialog.Filter = QStringLiteral("Script Files (*.cs)|*.cs|All Files (*.*)|*.*");
    dialog.FileName = QStringLiteral("from an earlier dialog");
    const Seen seen = answerDialog([&] { save ? dialog.ShowSave() : dialog.ShowOpen(); }, path);

    QVERIFY(seen.found);
    QCOMPARE(seen.title, dialog.DialogTitle);
    QCOMPARE(seen.filters, (QStringList{"Script Files (*.cs)", "All Files (*.*)"}));
    QCOMPARE(seen.acceptMode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(seen.mode, QFileDialog::AnyFile);
    if (save)
        QVERIFY(seen.confirmsOverwrite);
    QCOMPARE(seen.suffix, QString());
    QCOMPARE(seen.questioned, asks);
    QVERIFY(!seen.leftOpen);
    QCOMPARE(dialog.FileName, path);
}

void TestCommonDialog::filterShowsItsFiles_data()
{
    QTest::addColumn<int>("downPresses"); // in the file type box, from the first entry
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("Script Files (*.cs)") << 0 << QStringList{"a.cs", "sub"};
    QTest::newRow("All Files (*.*)") << 1 << QStringList{"README", "a.cs", "notes.txt", "sub"};
}

// The entry picked with the keyboard in the file type box decides the files listed;
// "All Files (*.*)" lists names without a dot too.
void TestCommonDialog::filterShowsItsFiles()
{
    QFETCH(int, downPresses);
    QFETCH(QStringList, shown);
    QTemporaryDir dir;
    for (const char *name : {"a.cs", "README", "notes.txt"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir("sub"));

    QtCommonDialog dialog;
    dialog.DialogTitle = QStringLiteral("Open");
    dialog.Filter = QStringLiteral("Script Files (*.cs)|*.cs|All Files (*.*)|*.*");
    QStringList listed;
    QString entry;
    QTimer poll;
    poll.setInterval(20);
    int step = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!fileDialog)
            return;
        auto *types = fileDialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *list = fileDialog->findChild<QListView *>(QStringLiteral("listView"));
        if (!types || !list)
            return;
        if (step == 0) {
            fileDialog->setDirectory(dir.path());
            for (int i = 0; i < downPresses; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            step = 1;
            return;
        }
        QStringList names;
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            names << list->model()->index(row, 0, root).data().toString();
        names.sort();
        if (names != shown && ++step < 100)
            return; // the folder is still being read
        listed = names;
        entry = types->currentText();
        fileDialog->reject();
    });
    poll.start();
    dialog.ShowOpen();
    QCOMPARE(entry, QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(listed, shown);
}

QTEST_MAIN(TestCommonDialog)
#include "tst_filecommands_dialog.moc"
