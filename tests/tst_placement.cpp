// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's place and size between runs, through the real settings store in a settings
// folder of the test's own.
#include "services/QtSettingsStore.h"
#include "shell/WindowPlacement.h"
#include "shell/frmMain.h"
#include "Fakes.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Starts and closes real frames to check how four stored numbers become a window rectangle and how
// closing writes them back. A test fills the store with store(), lets start() restore and show a
// frame, compares its outer geometry in pixels, then closes it and reads the numbers again with
// stored(). The numbers are twips, 15 to a pixel, in the order of this list: left, top, width,
// height. The tests share one settings folder, which init() empties in between.
const QStringList kKeys{"MainLeft", "MainTop", "MainWidth", "MainHeight"};
}

class PlacementTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;
    Fakes m_fakes;

    // Drops the whole group first, so keys past the end of values are absent and an empty list
    // leaves nothing stored. The values go in as text, which lets a test store "abc" or "75px".
    static void store(const QStringList &values)
    {
        QSettings settings("Tintpad", "Tintpad");
        settings.remove("Settings");
        settings.beginGroup("Settings");
        for (int i = 0; i < values.size(); ++i)
            settings.setValue(kKeys[i], values[i]);
    }

    // Returns four entries in the order of kKeys; "absent" tells a missing key from one stored as
    // an empty text.
    static QStringList stored()
    {
        QSettings settings("Tintpad", "Tintpad");
        settings.beginGroup("Settings");
        QStringList values;
        for (const QString &key : kKeys)
            values << settings.value(key, "absent").toString();
        return values;
    }

    // One start: the frame loaded and shown.
    std::unique_ptr<frmMain> start()
    {
        auto frame = std::make_unique<frmMain>(
            m_fakes.factory([] { return std::make_unique<QtSettingsStore>(); }));
        // Restoring comes before show(), so the frame first appears at its restored place.
        frame->placement().restore(*frame);
        frame->show();
        // A null result means the frame never appeared on the screen; the caller has to check it
        // before use.
        if (!QTest::qWaitForWindowExposed(frame.get()))
            return nullptr;
        return frame;
    }

private slots:
    // Points the settings at the temporary folder. A failed check here makes Qt Test skip the
    // tests, so they don't write into the user's own settings.
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // Before the first QSettings: the store then lives in the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        QVERIFY(QSettings("Tintpad", "Tintpad").fileName().startsWith(m_config.path()));
    }

    // Qt Test calls this before each test function and again before each data row, so no row sees
    // numbers left by the one before.
    void init() { store({}); }

    void defaultsWhenNothingIsStored()
    {
        auto frame = start();
        QVERIFY(frame);
        QCOMPARE(frame->frameGeometry(), QRect(67, 67, 433, 433)); // 1000 and 6500 twips
        QVERIFY(!frame->isMaximized());
        frame->close();
        // The frame stands at 67 pixels, which would be 1005 twips; an unmoved frame must store
        // the 1000 it came from.
        QCOMPARE(stored(), QStringList({"1000", "1000", "6500", "6500"}));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QRect>("outer");
        QTest::newRow("whole pixels") << QStringList{"1500", "1200", "9000", "6000"} << QRect(100, 80, 600, 400);
        // Rounded to the nearest pixel: 1003 / 15 = 66.9 gives 67, 997 / 15 = 66.5 gives 66, 6511
        // / 15 = 434.1 gives 434 and 6499 / 15 = 433.3 gives 433.
        QTest::newRow("between pixels") << QStringList{"1003", "997", "6511", "6499"} << QRect(67, 66, 434, 433);
        QTest::newRow("screen corner") << QStringList{"0", "15", "7500", "5000"} << QRect(0, 1, 500, 333);
    }

    // Start, close, start again without moving: the same four numbers and the same place.
    void roundTrip()
    {
        QFETCH(QStringList, values);
        QFETCH(QRect, outer);
        store(values);
        // The second run starts from what the first one wrote, so rounding that crept in at each
        // close would show as drift.
        for (int run = 0; run < 2; ++run) {
            auto frame = start();
            QVERIFY(frame);
            QCOMPARE(frame->frameGeometry(), outer);
            frame->close();
            QCOMPARE(stored(), values);
        }
    }

    void movedFrameIsSavedInTwips()
    {
        auto frame = start();
        QVERIFY(frame);
        frame->move(200, 150);
        // resize() takes the size without the window's border, while the store holds the outer
        // one; hence the outer rectangle is read back after the change.
        frame->resize(frame->size() + QSize(40, 20));
        const QRect outer = frame->frameGeometry();
        frame->close();
        // Once moved, the frame is stored from its pixels, so the numbers are multiples of 15 (200
        // pixels become 3000) and the next start gives the same rectangle.
        QCOMPARE(stored(), QStringList({QString::number(outer.x() * 15), QString::number(outer.y() * 15),
                                        QString::number(outer.width() * 15),
                                        QString::number(outer.height() * 15)}));
        auto again = start();
        QCOMPARE(again->frameGeometry(), outer);
    }

    void minimizedCloseWritesNothing_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("earlier values") << QStringList{"1500", "1200", "9000", "6000"};
        QTest::newRow("nothing stored") << QStringList{};
    }

    void minimizedCloseWritesNothing()
    {
        QFETCH(QStringList, values);
        store(values);
        auto frame = start();
        QVERIFY(frame);
        // Moved first, so that a position written by mistake would differ from the stored 1500 and
        // 1200.
        frame->move(300, 200);
        frame->showMinimized();
        QTRY_VERIFY(frame->isMinimized());
        frame->close();
        QStringList expected = values;
        while (expected.size() < 4)
            expected << "absent";
        QCOMPARE(stored(), expected);
    }

    void maximizedCloseSavesTheMaximizedRectangle()
    {
        store({"1500", "1200", "6000", "4500"});
        auto frame = start();
        QVERIFY(frame);
        frame->showMaximized();
        QTRY_VERIFY(frame->isMaximized());
        // The maximized state can be reported before the new size arrives. The frame starts 6000 /
        // 15 = 400 pixels wide, so a greater width shows that the size has followed.
        QTRY_VERIFY(frame->frameGeometry().width() > 400);
        const QRect maximized = frame->frameGeometry();
        frame->close();
        QCOMPARE(stored(), QStringList({QString::number(maximized.x() * 15), QString::number(maximized.y() * 15),
                                        QString::number(maximized.width() * 15),
                                        QString::number(maximized.height() * 15)}));
        auto again = start();
        // Only the rectangle survives a restart: the frame comes back as a normal window of the
        // maximized size.
        QVERIFY(!again->isMaximized());
        QCOMPARE(again->frameGeometry(), maximized);
    }

    void valueThatIsNotANumber_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QRect>("outer");
        // Each number falls back on its own: "abc" gives the default left of 67 pixels, while the
        // other three are used as stored.
        QTest::newRow("letters") << QStringList{"abc", "1500", "7500", "6000"} << QRect(67, 100, 500, 400);
        QTest::newRow("empty") << QStringList{"1500", "", "7500", "6000"} << QRect(100, 67, 500, 400);
        // A number followed by text is refused as a whole: the width is the default 433, not 75
        // twips.
        QTest::newRow("number then text") << QStringList{"1500", "1500", "75px", "6000"} << QRect(100, 100, 433, 400);
        QTest::newRow("too large") << QStringList{"1500", "1500", "7500", "1e30"} << QRect(100, 100, 500, 433);
        QTest::newRow("not finite") << QStringList{"nan", "inf", "7500", "6000"} << QRect(67, 67, 500, 400);
        QTest::newRow("blanks and fraction") << QStringList{" 1500 ", "1500.4", "7500", "6000"}
                                             << QRect(100, 100, 500, 400);
    }

    void valueThatIsNotANumber()
    {
        QFETCH(QStringList, values);
        QFETCH(QRect, outer);
        store(values);
        auto frame = start();
        QVERIFY(frame);
        QCOMPARE(frame->frameGeometry(), outer);
    }

    void frameOffEveryScreenIsBroughtBack_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("far left and up") << QStringList{"-90000", "-90000", "6500", "6500"};
        QTest::newRow("far right and down") << QStringList{"900000", "900000", "6500", "6500"};
        QTest::newRow("larger than the screen, far away") << QStringList{"-900000", "0", "90000", "90000"};
        // On a screen starting at 0, -6400 twips is -427 pixels, so just 6 of the 433 pixels of
        // width would show. That counts as off the screen, unlike the 100 pixels in
        // framePartlyOnTheScreenStaysWhereItWas.
        QTest::newRow("a sliver left of the screen") << QStringList{"-6400", "1000", "6500", "6500"};
    }

    void frameOffEveryScreenIsBroughtBack()
    {
        QFETCH(QStringList, values);
        store(values);
        auto frame = start();
        QVERIFY(frame);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(frame->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(frame->frameGeometry().x())
                                .arg(frame->frameGeometry().y())
                                .arg(frame->frameGeometry().width())
                                .arg(frame->frameGeometry().height())));
    }

    // Stored on a larger screen or at a smaller scale: cut to the free area, then moved
    // into it; the store keeps the old numbers until the frame closes.
    void frameLargerThanTheScreenIsKeptWithinIt_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("wider and taller, at the corner") << QStringList{"0", "0", "30000", "22500"};
        QTest::newRow("wider and taller, placed in")
            << QStringList{"1500", "1500", "15000", "10500"};
        QTest::newRow("only taller") << QStringList{"3000", "750", "4500", "15000"};
        QTest::newRow("only wider, partly off the left")
            << QStringList{"-1500", "1500", "15000", "4500"};
    }

    void frameLargerThanTheScreenIsKeptWithinIt()
    {
        QFETCH(QStringList, values);
        store(values);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize asked(values[2].toInt() / 15, values[3].toInt() / 15);
        // The rows need a screen under 1000 pixels each way. On a larger one the test stops here
        // instead of passing without any side having been cut.
        QVERIFY(asked.width() > screen.width() || asked.height() > screen.height());
        auto frame = start();
        QVERIFY(frame);
        const QRect outer = frame->frameGeometry();
        const QString got = QStringLiteral("%1,%2 %3x%4")
                                .arg(outer.x())
                                .arg(outer.y())
                                .arg(outer.width())
                                .arg(outer.height());
        QVERIFY2(screen.contains(outer), qPrintable(got));
        // A side that fitted keeps its size.
        QCOMPARE(outer.width(), std::min(asked.width(), screen.width()));
        QCOMPARE(outer.height(), std::min(asked.height(), screen.height()));
        QCOMPARE(stored(), values);
        frame->close();
        // Unlike in roundTrip(), closing replaces the stored numbers, because the frame was cut or
        // moved: a width cut to 800 pixels is stored as 12000.
        QCOMPARE(stored(),
                 QStringList({QString::number(outer.x() * 15), QString::number(outer.y() * 15),
                              QString::number(outer.width() * 15),
                              QString::number(outer.height() * 15)}));
    }

    void framePartlyOnTheScreenStaysWhereItWas()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::right() is the last column inside, so right() + 1 is the first one past the
        // screen. With 800 columns, left is 700 and the 400 pixel wide frame runs 300 past the
        // edge.
        const int left = screen.right() + 1 - 100; // 100 pixels still on the screen
        store({QString::number(left * 15), "1500", "6000", "4500"});
        auto frame = start();
        QVERIFY(frame);
        QCOMPARE(frame->frameGeometry(), QRect(left, 100, 400, 300));
    }
};

// The frames are widgets and the screen is queried too, so this main creates the application
// object before the tests run.
QTEST_MAIN(PlacementTest)
#include "tst_placement.moc"
