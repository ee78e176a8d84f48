// SPDX-License-Identifier: GPL-3.0-or-later
// The document window: its editor's background from the colour table and the editor's
// place, 4 twips in from the left and top, at normal, maximized and smallest sizes.
#include "colouring/GetColors.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "text/Twips.h"
#include "shell/frmMain.h"
#include "Fakes.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class DocumentWindowTest : public QObject
{
    Q_OBJECT

private:
    Fakes m_fakes;

    // At 96 dots per inch a pixel is 15 twips: the 4-twip inset rounds to no pixel.
    static QRect filled(const QWidget &document) { return QRect(QPoint(0, 0), document.size()); }

private slots:
    void init() { GetColors::BackgroundColor.clear(); }

    void backgroundFromTheColourTable_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<uint>("colour");
        QTest::newRow("empty slot is black") << "" << 0x000000u;
        QTest::newRow("letters are black") << "white" << 0x000000u;
        QTest::newRow("255 is red") << "255" << 0x0000ffu;
        QTest::newRow("hexadecimal with &") << "&HC0FFEE&" << 0xc0ffeeu;
        QTest::newRow("remark after the number") << "16777215 white" << 0xffffffu;
    }

    void backgroundFromTheColourTable()
    {
        QFETCH(QString, slot);
        QFETCH(uint, colour);
        GetColors::BackgroundColor = slot;
        frmDocument document;
        QCOMPARE(uint(document.rtfText()->BackColor()), colour);
        // The colour is taken once, when the window is made.
        GetColors::BackgroundColor = QStringLiteral("12345");
        document.resize(300, 200);
        QCOMPARE(uint(document.rtfText()->BackColor()), colour);
    }

    void layoutFollowsTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("normal") << QSize(300, 200);
        QTest::newRow("wide") << QSize(900, 120);
        QTest::newRow("just wider than the wrap allowance") << QSize(27, 40);
    }

    void layoutFollowsTheWindow()
    {
        QFETCH(QSize, size);
        frmDocument document;
        QCOMPARE(twipsPerPixel(document.logicalDpiX()), 15);
        document.show(); // a hidden window gets its resize only when shown
        document.resize(size);
        RichTextBox *editor = document.rtfText();
        QCOMPARE(editor->geometry(), filled(document));
        QCOMPARE(editor->RightMargin(), size.width() * 15 - 400);
    }

    void smallestSizeKeepsTheEditorWhereItWas()
    {
        frmDocument document;
        document.show();
        document.resize(300, 200);
        const QRect before = document.rtfText()->geometry();
        document.resize(0, 0); // no room: the move fails and is ignored
        QCOMPARE(document.rtfText()->geometry(), before);
        QCOMPARE(document.rtfText()->RightMargin(), 300 * 15 - 400);

        document.resize(20, 10); // room again, but narrower than the wrap allowance
        QCOMPARE(document.rtfText()->geometry(), QRect(0, 0, 20, 10));
        QCOMPARE(document.rtfText()->RightMargin(), 300 * 15 - 400);
    }

    void maximizedAndMinimizedInTheFrame()
    {
        frmMain frame(m_fakes.factory());
        frame.resize(800, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frmDocument *document = frame.CreateDocumentWindow();
        auto *window = qobject_cast<QMdiSubWindow *>(document->parentWidget());
        window->resize(320, 240);
        const QRect normal = document->rtfText()->geometry();
        QCOMPARE(normal, filled(*document));

        window->showMaximized();
        QTRY_VERIFY(document->width() > 320);
        QCOMPARE(document->size(), frame.mdiArea()->viewport()->size());
        QCOMPARE(document->rtfText()->geometry(), filled(*document));
        QCOMPARE(document->rtfText()->RightMargin(), document->width() * 15 - 400);

        window->showNormal();
        const QRect restored = document->rtfText()->geometry();
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        QCOMPARE(document->rtfText()->geometry(), restored);
        QVERIFY(m_fakes.messageBox->texts.isEmpty());
    }
};

QTEST_MAIN(DocumentWindowTest)
#include "tst_documentwindow.moc"
