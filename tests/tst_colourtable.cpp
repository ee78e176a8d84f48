// SPDX-License-Identifier: GPL-3.0-or-later
// loadOptions: the colour table read into the hidden staging list and the colour slots,
// and a table that cannot be read ending the start-up before the frame is seen.
#include "Fakes.h"
#include "colouring/ColourTable.h"
#include "colouring/GetColors.h"
#include "shell/Module1.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString fixture(const QString &name)
{
    return qEnvironmentVariable("TINTPAD_FIXTURES") + QStringLiteral("/colortables/") + name;
}

// The order is part of the expectations: 101 belongs to the first slot, 116 to OtherColor, and
// BackgroundColor comes last as the 17th. Moving an entry breaks the comparisons even when the
// table is read correctly.
QStringList slotTexts()
{
    using namespace GetColors;
    return {SlashColor,        SemicolonColor, OpenParenColor, CloseParenColor, ColonColor,   OpenBraceColor,
            CloseBraceColor,   OpenBracketColor, CloseBracketColor, EqualsColor, PlusColor,   MinusColor,
            PercentColor,      DollarColor,    BangColor,      OtherColor,      BackgroundColor};
}

QStringList numbered(int from, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::number(from + i);
    return list;
}

} // namespace

// The colour slots are shared by the whole process and the fakes live for the whole run, so tests
// reset or clear them before relying on their content.
class ColourTableTest : public QObject
{
    Q_OBJECT

private:
    Fakes m_fakes;

private slots:
    // When this fails, Qt Test runs none of the tests, so a missing variable is reported once and
    // not as a series of files that cannot be found.
    void initTestCase() { QVERIFY(!qEnvironmentVariableIsEmpty("TINTPAD_FIXTURES")); }

    // Empties the slots before each row; otherwise values from the previous table could pass for
    // ones just read.
    void init() { GetColors::fillFrom({}); }

    void loadOptions_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("items");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = numbered(101, 16) << QStringLiteral("&HC0C0C0&");
        QTest::newRow("full table, CR LF") << "full.stg" << 19 << all;
        QTest::newRow("lone CR ends a line too") << "lone-cr.stg" << 19 << all;
        QStringList empty;
        for (int i = 0; i < 17; ++i)
            empty << QString();
        // A line feed alone ends no line, so the whole file becomes the first entry. That entry is
        // free text and feeds no slot, hence one item and 17 empty slots.
        QTest::newRow("LF only is one line") << "lf-only.stg" << 1 << empty;
        // Five lines are the free text and four values, so the first four slots get 101 to 104 and
        // the other 13 stay empty.
        QStringList shortTable = numbered(101, 4);
        while (shortTable.size() < 17)
            shortTable << QString();
        QTest::newRow("five lines") << "short.stg" << 5 << shortTable;
    }

    void loadOptions()
    {
        QFETCH(QString, file);
        QFETCH(int, items);
        QFETCH(QStringList, expected);
        frmMain frame(m_fakes.factory());
        QVERIFY(frame.loadOptions(fixture(file)));
        QListWidget *list = frame.ColorList();
        QCOMPARE(list->count(), items);
        QCOMPARE(slotTexts(), expected);
        if (file == QLatin1String("lf-only.stg"))
            QVERIFY(list->item(0)->text().contains(QLatin1Char('\n')));
        else
            QCOMPARE(list->item(0)->text(), QStringLiteral("Tintpad test table: first line is free text 255"));
        QVERIFY(m_fakes.messageBox->texts.isEmpty());
        QVERIFY(!list->isVisible());
    }

    // A failed load returns false after one message that carries both the number and its text, and
    // it leaves the list and the slots empty.
    void missingTableIsReported()
    {
        frmMain frame(m_fakes.factory());
        QVERIFY(!frame.loadOptions(fixture("no-such.stg")));
        QCOMPARE(m_fakes.messageBox->texts.size(), 1);
        const QString text = m_fakes.messageBox->texts.at(0);
        const QString title = m_fakes.messageBox->titles.at(0);
        QVERIFY2(text.contains(QStringLiteral("53")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("File not found")), qPrintable(text));
        QCOMPARE(title, QStringLiteral("Tintpad"));
        QCOMPARE(frame.ColorList()->count(), 0);
        QCOMPARE(slotTexts(), QStringList(17, QString()));
    }

    void mainShowsTheFrameOnlyWhenTheTableWasRead()
    {
        // The fakes are shared between tests, so a message from an earlier one would spoil the
        // count below.
        m_fakes.messages.clear();
        QVERIFY(!Module1::Main(m_fakes.factory(), fixture("no-such.stg")));
        QCOMPARE(m_fakes.messages.texts.size(), 1); // the frame, and its message box, are gone
        QVERIFY(m_fakes.messages.texts.at(0).contains(QStringLiteral("File not found")));
        QVERIFY(!Module1::MainWindow);
        // No event loop runs here, so objects waiting for deleteLater are deleted by hand before
        // looking for a leftover frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible() && !qobject_cast<frmMain *>(window), qPrintable(window->objectName()));

        QVERIFY(Module1::Main(m_fakes.factory(), fixture("full.stg")));
        // The QPointer turns null once the frame is deleted, which the end of the test uses to
        // show that closing destroys it and does not just hide it.
        QPointer<frmMain> frame = Module1::MainWindow;
        QVERIFY(frame);
        QVERIFY(frame->isVisible());
        QVERIFY(!frame->isMaximized());
        QCOMPARE(frame->windowTitle(), QStringLiteral("Tintpad"));
        QCOMPARE(frame->ColorList()->count(), 19);
        QVERIFY(frame->mdiArea()->subWindowList().isEmpty()); // it opens empty
        QCOMPARE(GetColors::BackgroundColor, QStringLiteral("&HC0C0C0&"));
        frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(frame.isNull());
        QVERIFY(!Module1::MainWindow);
    }

    void hugeTableListsOnlyWhatIsKept()
    {
        // Ten million lines after a table: the staging list holds the bounded part only.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("colors.stg"));
        {
            // Both files are closed at the end of this block, so everything is on disk before
            // loadOptions reads the path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QFile table(fixture("full.stg"));
            QVERIFY(table.open(QIODevice::ReadOnly));
            const QByteArray head = table.readAll();
            // The table must end with a complete line, or the first 7 would be joined to its last
            // value.
            QVERIFY(head.endsWith("\r\n"));
            QCOMPARE(file.write(head), head.size());
            // One block is 1,048,576 lines of three bytes, 3 MiB; ten of them make about 30 MiB
            // and 10,485,760 lines.
            const QByteArray block = QByteArray("7\r\n").repeated(1 << 20);
            for (int i = 0; i < 10; ++i)
                QCOMPARE(file.write(block), block.size());
        }
        frmMain frame(m_fakes.factory());
        QVERIFY(frame.loadOptions(path));
        // The list stops exactly at the limit, the slots are filled as from the plain table, and
        // cutting off the rest counts as success without a message.
        QCOMPARE(frame.ColorList()->count(), kMostColourTableLines);
        QCOMPARE(slotTexts(), numbered(101, 16) << QStringLiteral("&HC0C0C0&"));
        QVERIFY(m_fakes.messageBox->texts.isEmpty());
    }
};

QTEST_MAIN(ColourTableTest)
#include "tst_colourtable.moc"
