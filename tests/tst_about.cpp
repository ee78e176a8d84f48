// SPDX-License-Identifier: GPL-3.0-or-later
// Help > About: the box's text, size and layout, shown modal over the frame and closed
// with Escape.
#include "services/AppInfo.h"
#include "shell/MainMenus.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "Fakes.h"

#include <QApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// Checks the About box in two ways: most slots build the box themselves and read its labels,
// geometry, pixels and window flags, while the last one opens it from the frame's menu to see it
// modal, centred and closed by a key. Each slot makes its own box or frame, so they can run in any
// order; the shared fakes serve just to build that frame. Expected positions are written in twips
// and divided by 15 to give pixels.
class AboutTest : public QObject
{
    Q_OBJECT

private:
    Fakes m_fakes;

private slots:
    void text()
    {
        frmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About Tintpad"));
        QCOMPARE(about.lblVersion()->text(), QStringLiteral("Version 0.7"));
        QVERIFY(about.lblTitle()->text().endsWith(QStringLiteral("Tintpad")));
        QVERIFY(about.lblTitle()->text().size() > QStringLiteral("Tintpad").size()); // a byline first

        const QString description = about.lblDescription()->text();
        // The opening is matched exactly, line ends included, and then cut off, so that the check
        // for line feeds below covers just the remaining paragraph.
        const QString opening = QStringLiteral("This program is still in development. \r\n\r\n");
        QVERIFY(description.startsWith(opening));
        const QString feedback = description.mid(opening.size());
        QVERIFY(feedback.contains(appContact()));
        for (const char *word : {"comments", "questions", "concerns", "e-mail", "script writers", "friendlier",
                                 "colour selector"})
            QVERIFY2(feedback.contains(QLatin1String(word)), word);
        QVERIFY(!feedback.contains(QLatin1Char('\n')));

        const QString notice = about.lblDisclaimer()->text();
        QVERIFY(!notice.contains(QLatin1Char('\n')));
        // Accepts a whole-word year from 2000 to 2099, so the test does not depend on the year the
        // notice names.
        QVERIFY(notice.contains(QRegularExpression(QStringLiteral("\\b20\\d\\d\\b"))));
        QVERIFY(about.lblDisclaimer()->alignment() & Qt::AlignHCenter);
        // The notice fits its one line.
        QVERIFY(about.lblDisclaimer()->fontMetrics().horizontalAdvance(notice) <= about.lblDisclaimer()->width());
    }

    void layout_data()
    {
        // The name is used as an object name in findChild, so a label renamed in the box makes the
        // lookup return null and the row fail.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        // In pixels this is 70, 16 with a size of 273 by 16. Keep every value a multiple of 15,
        // since the division in layout() drops remainders.
        QTest::newRow("lblTitle") << "lblTitle" << QRect(1050, 240, 4095, 240);
        QTest::newRow("lblVersion") << "lblVersion" << QRect(1050, 480, 4095, 225);
        QTest::newRow("lblDescription") << "lblDescription" << QRect(450, 765, 5175, 2130);
        QTest::newRow("lblDisclaimer") << "lblDisclaimer" << QRect(255, 3105, 5190, 345);
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        frmAbout about;
        QCOMPARE(about.size(), QSize(5865 / 15, 3630 / 15));
        QCOMPARE(about.minimumSize(), about.maximumSize()); // a fixed dialog
        auto *label = about.findChild<QLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    }

    void etchedRule()
    {
        frmAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QImage image = about.grab().toImage();
        // Integer division gives row 200 and column 133. The grey line is expected on row 200 and
        // the white one directly below it on row 201.
        const int y = 3000 / 15, x = 2000 / 15;
        QCOMPARE(QColor(image.pixel(x, y)), QColor(128, 128, 128));
        QCOMPARE(QColor(image.pixel(x, y + 1)), QColor(Qt::white));
        // Two rows below the highlight the colour must have changed again, which shows that the
        // white is a thin line and not the background of the box.
        QVERIFY(QColor(image.pixel(x, y + 3)) != QColor(Qt::white));
    }

    void noButtonsNoMinimizeOrMaximize()
    {
        frmAbout about;
        // The search goes through all descendants, so a button inside a nested container would be
        // found too.
        QVERIFY(about.findChildren<QAbstractButton *>().isEmpty());
        const Qt::WindowFlags flags = about.windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
    }

    // Opened twice from the menu: modal over the frame, the same text, closed by Escape.
    void shownModalOverTheFrame()
    {
        frmMain frame(m_fakes.factory());
        frame.resize(700, 500);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QStringList texts;
        for (int opening = 0; opening < 2; ++opening) {
            bool seen = false;
            // Queued before the trigger, because the trigger does not return while the box is
            // open. The timer then fires inside the box's own event loop.
            QTimer::singleShot(0, this, [&] {
                auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
                if (!about)
                    return;
                // Stays false if no About box was the active modal widget, so the check after the
                // trigger fails instead of passing with nothing looked at.
                seen = true;
                texts << about->lblDescription()->text();
                QCOMPARE(about->parentWidget(), &frame);
                QCOMPARE(about->windowModality() == Qt::NonModal, false);
                // Centred on its owner.
                QVERIFY((about->frameGeometry().center() - frame.frameGeometry().center()).manhattanLength() <= 4);
                QTest::keyClick(about, Qt::Key_Escape);
            });
            frame.menus().mnuHelpAbout->trigger(); // returns once the box is closed
            QVERIFY(seen);
            QVERIFY(!QApplication::activeModalWidget());
        }
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(0), texts.at(1));
        QCOMPARE(texts.at(0), frmAbout::descriptionText());
    }
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
