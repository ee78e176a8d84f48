// SPDX-License-Identifier: GPL-3.0-or-later
// Window > Cascade, Tile Horizontal, Tile Vertical and Arrange Icons: where the document
// windows end up.
#include "FrameFixture.h"
#include "shell/MainMenus.h"
#include "shell/WindowArranger.h"

#include <QTest>

using frametest::FrameFixture;

// Triggers the Window menu's arranging entries on a frame with a known number of documents and
// checks the resulting geometry against the MDI viewport. Tests open documents through
// FrameFixture, disturb them by moving, maximizing or minimizing, trigger one entry and then read
// the positions back. The order of windows() matters throughout: the first document is expected at
// the top or left, or in the first icon slot. Tiling results go through verifyBands(), which both
// tiling tests share.
class ShellWindowsTest : public QObject, FrameFixture
{
    Q_OBJECT

private:
    // Subwindows are children of the viewport, so their geometry and this rectangle share one
    // origin at (0, 0).
    QRect space() const { return frame->mdiArea()->viewport()->rect(); }

    // Equal bands along one direction that cover the length without gap or overlap.
    static void verifyBands(const QList<QRect> &bands, int length, bool stacked)
    {
        // Where the next band has to start, so the bands must be passed in order from the top or
        // left. A failed check returns from this helper only; the calling test goes on but is
        // still marked as failed.
        int edge = 0;
        for (const QRect &band : bands) {
            const int from = stacked ? band.top() : band.left();
            const int size = stacked ? band.height() : band.width();
            QCOMPARE(from, edge);
            // Whole-number division leaves a remainder to spread: 800 over 3 bands gives 266, so
            // 266 and 267 pass while 268 fails.
            QVERIFY2(std::abs(size - length / int(bands.size())) <= 1, "bands differ in size");
            edge += size;
        }
        QCOMPARE(edge, length);
    }

private slots:
    void cleanup() { close(); }

    void tile_data()
    {
        // The number picks the menu entry and is later compared with
        // WindowArranger::TileHorizontal, so the rows rely on that constant being 1.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("maximizeFirst");
        QTest::newRow("horizontal, 3") << 1 << 3 << false;
        // A single window is a band of its own and has to fill the whole area.
        QTest::newRow("horizontal, 1") << 1 << 1 << false;
        QTest::newRow("horizontal, one maximized") << 1 << 3 << true;
        QTest::newRow("vertical, 3") << 2 << 3 << false;
        QTest::newRow("vertical, 4") << 2 << 4 << false;
        QTest::newRow("vertical, one maximized") << 2 << 3 << true;
    }

    void tile()
    {
        QFETCH(int, code);
        QFETCH(int, count);
        QFETCH(bool, maximizeFirst);
        QVERIFY(open(count));
        // A maximized window has to return to normal size before it can take its band; the loop
        // below checks that for each window.
        if (maximizeFirst)
            windows().first()->showMaximized();
        QAction *entry = code == 1 ? frame->menus().mnuWindowTileHorizontal
                                   : frame->menus().mnuWindowTileVertical;
        entry->trigger();

        const bool stacked = code == WindowArranger::TileHorizontal;
        QList<QRect> bands;
        for (QMdiSubWindow *window : windows()) {
            QVERIFY(!window->isMaximized());
            const QRect g = window->geometry();
            // Stacked windows take the full width, side-by-side ones the full height.
            if (stacked) {
                QCOMPARE(g.left(), 0);
                QCOMPARE(g.width(), space().width());
            } else {
                QCOMPARE(g.top(), 0);
                QCOMPARE(g.height(), space().height());
            }
            bands << g;
        }
        verifyBands(bands, stacked ? space().height() : space().width(), stacked);
    }

    void cascade()
    {
        QVERIFY(open(3));
        // Moved away first, so that finding it at (0, 0) later shows that the cascade placed it.
        windows().at(0)->move(300, 200);
        frame->menus().mnuWindowCascade->trigger();
        // Lies before the origin, so the first window at (0, 0) passes the strict comparisons.
        QPoint previous(-1, -1);
        for (QMdiSubWindow *window : windows()) {
            const QPoint at = window->pos();
            QVERIFY(at.x() > previous.x());
            QVERIFY(at.y() > previous.y());
            QVERIFY(space().contains(window->geometry().topLeft()));
            previous = at;
        }
        QCOMPARE(windows().first()->pos(), QPoint(0, 0));
        // Each a large share of the area, one size for all, its editor in sight; the last
        // reaches the bottom-right corner.
        const QSize size = windows().first()->size();
        for (QMdiSubWindow *window : windows()) {
            QCOMPARE(window->size(), size);
            QVERIFY(space().contains(window->geometry()));
            const QWidget *editor = window->widget()->findChild<QWidget *>(QStringLiteral("rtfText"));
            QVERIFY(editor);
            // With an area 900 wide and 600 high, the editor must be wider than 450 and higher
            // than 200.
            QVERIFY2(editor->width() > space().width() / 2 && editor->height() > space().height() / 3,
                     qPrintable(QStringLiteral("editor %1 x %2").arg(editor->width()).arg(editor->height())));
        }
        QCOMPARE(windows().last()->geometry().bottomRight(), space().bottomRight());
        // The strict comparison above would accept a step of one pixel; this asks for at least 16
        // between title bars.
        QVERIFY(windows().at(1)->y() - windows().at(0)->y() >= 16);
    }

    void arrangeIcons_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("frameWidth");
        QTest::newRow("one row") << 3 << 800;
        // The narrow frame is meant to force a wrap, which the check on the final value of bottom
        // confirms.
        QTest::newRow("two rows") << 5 << 420;
    }

    void arrangeIcons()
    {
        QFETCH(int, count);
        QFETCH(int, frameWidth);
        // One document more than there are icons: the last stays normal and must not be moved.
        QVERIFY(open(count + 1, Show::Exposed, QSize(frameWidth, 600)));
        QMdiSubWindow *normal = windows().last();
        normal->setGeometry(50, 40, 200, 150);
        // Read back instead of reusing the numbers, since a window may adjust the geometry it is
        // given.
        const QRect normalBefore = normal->geometry();
        QList<QMdiSubWindow *> icons = windows().mid(0, count);
        int scatter = 0;
        for (QMdiSubWindow *icon : icons) {
            icon->showMinimized();
            // Puts the icons at (30, 60), (67, 97), (104, 134) and so on, so none starts in its
            // expected place.
            icon->move(30 + scatter, 60 + scatter);
            scatter += 37;
        }
        frame->menus().mnuWindowArrangeIcons->trigger();

        // Left to right from the bottom-left corner; a full row continues above it.
        int x = 0, bottom = space().height(), rowHeight = 0;
        for (QMdiSubWindow *icon : icons) {
            const QRect g = icon->geometry();
            // Same wrap rule as expected of the arranger: in an area 400 wide, icons of 150 sit at
            // 0 and 150, and the third would reach 450, so it starts a new row. The x > 0 test
            // keeps an icon wider than the area from wrapping out of an empty row.
            if (x > 0 && x + g.width() > space().width()) {
                bottom -= rowHeight;
                x = 0;
            }
            QCOMPARE(g.left(), x);
            // QRect::bottom() is the last row inside, one less than top plus height, hence the + 1
            // to compare with an edge.
            QCOMPARE(g.bottom() + 1, bottom);
            QVERIFY(space().contains(g));
            x += g.width();
            rowHeight = std::max(rowHeight, g.height());
        }
        if (count == 5)
            QVERIFY(bottom < space().height()); // the second row was needed
        QCOMPARE(normal->geometry(), normalBefore);
    }

    void tilingLeavesTheIconsRowFree()
    {
        QVERIFY(open(3));
        QMdiSubWindow *icon = windows().at(1);
        icon->showMinimized();
        frame->menus().mnuWindowTileVertical->trigger();
        const int iconTop = icon->geometry().top();
        QCOMPARE(icon->geometry().bottom() + 1, space().height());
        for (QMdiSubWindow *window : {windows().at(0), windows().at(2)}) {
            QCOMPARE(window->geometry().top(), 0);
            // The tiles end exactly where the icon begins, with neither overlap nor gap.
            QCOMPARE(window->geometry().bottom() + 1, iconTop);
        }
        // Only the two windows that are not minimized share the width.
        verifyBands({windows().at(0)->geometry(), windows().at(2)->geometry()}, space().width(), false);
    }

    void arrangingNothingIsHarmless()
    {
        QVERIFY(open(0));
        // With no windows, an arranger that divides by their number would divide by zero; the test
        // is passed by getting through every code.
        for (int code : {0, 1, 2, 3, 4, -1})
            WindowArranger::Arrange(*frame->mdiArea(), code);
        QVERIFY(windows().isEmpty());
    }
};

QTEST_MAIN(ShellWindowsTest)
#include "tst_shell_windows.moc"
