// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print through a fake printer dialog whose printer writes a PDF file; the PDF is
// read back with poppler's pdftotext, and its first page rendered to count the colours.
#include "ColouredText.h"
#include "Fakes.h"
#include "documents/PrintCommand.h"
#include "editor/RichTextBox.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using colouredtext::kBlue;
using colouredtext::kGreen;
using colouredtext::kRed;
// The three channels add up to 112, so neither black (112 away) nor white (653 away) comes within
// the limit of 90 that near() allows. Pixels counted as background can therefore be neither bare
// paper nor black ink.
constexpr ColourValue kBackground = 0x402010; // dark navy

// Letters red, ';' green, '(' blue, on a dark background.
void fillColoured(RichTextBox &editor, const QString &text)
{
    editor.setBackColor(kBackground);
    colouredtext::fill(editor, text);
}

// Returns what the program wrote to its standard output. A missing program, a run longer than 60
// seconds and a non-zero exit code all give an empty string, so callers notice a failure only when
// their own comparison of the output does not hold.
QString run(const QString &program, const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        qWarning("%s is missing: install poppler-utils", qPrintable(program));
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What one rendered page looks like, as pixel counts and rectangles. If rendering fails,
// everything stays at its default; a total of 0 then tells a failed render from a page that merely
// lacks the colours.
struct Page
{
    int red = 0, green = 0, blue = 0, background = 0, total = 0;
    int whiteOnPage = 0; // white pixels inside the coloured part of the page
    QList<QRgb> corners;
    QRect text; // where the characters' colours are
    QSize size;
};

// Adds up the differences of the three channels, so that pixels slightly blended at a glyph's edge
// still count. Differences of 30, 30 and 29 make 89 and match; 30, 30 and 30 make 90 and do not.
bool near(QRgb pixel, ColourValue colour)
{
    return std::abs(qRed(pixel) - redOf(colour)) + std::abs(qGreen(pixel) - greenOf(colour)) +
               std::abs(qBlue(pixel) - blueOf(colour)) <
           90;
}

// Has pdftoppm write page 1 as a PNG file into dir, then classifies each pixel by colour. Besides
// the counts it gathers two bounding boxes: one round the glyph colours, returned as text, and one
// round the background, used only to look for white inside it.
Page renderFirstPage(const QString &pdf, const QString &dir)
{
    Page page;
    const QString stem = dir + QStringLiteral("/page");
    // With -singlefile the output is named exactly stem plus ".png", without a page number. The
    // 150 dpi must stay equal to the resolution backgroundChoice() uses for the margins, or its
    // rectangles no longer compare.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                     pdf, stem});
    // If no file was written the image is null with width and height 0, so the loops below do not
    // run and the corners stay empty.
    const QImage image = QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    QRect coloured;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ++page.total;
            const bool red = near(pixel, kRed), green = near(pixel, kGreen),
                       blue = near(pixel, kBlue);
            page.red += red;
            page.green += green;
            page.blue += blue;
            // Uniting one-pixel rectangles grows the box from the first match on, since a null
            // QRect united with another gives that other one.
            if (red || green || blue)
                page.text |= QRect(x, y, 1, 1);
            if (near(pixel, kBackground)) {
                ++page.background;
                coloured |= QRect(x, y, 1, 1);
            }
        }
    }
    page.size = image.size();
    if (!image.isNull())
        page.corners = {image.pixel(0, 0), image.pixel(image.width() - 1, 0),
                        image.pixel(0, image.height() - 1),
                        image.pixel(image.width() - 1, image.height() - 1)};
    // Only exact white counts, and only inside the box round the background. A white frame outside
    // that box goes unnoticed here, which is why the corners are kept as well. Without any
    // background pixel the box is null, its bottom is above its top, and the count stays 0.
    for (int y = coloured.top(); y <= coloured.bottom(); ++y)
        for (int x = coloured.left(); x <= coloured.right(); ++x)
            page.whiteOnPage += image.pixel(x, y) == qRgb(255, 255, 255);
    return page;
}

// Drops all white space, because pdftotext lays out blanks, line ends and page breaks in its own
// way. "first xx;\r\nyy" becomes "firstxx;yy".
QString words(const QString &text)
{
    return text.simplified().remove(QLatin1Char(' '));
}

} // namespace

// Each test fills the active document's editor, sets the fake dialog's answers, calls
// PrintCommand::Print and then looks at what the dialog recorded, at the PDF file and at the
// settings. Qt Test calls init() and cleanup() around every data row, so each row has a new host,
// while the directory and the PDF's path are shared by all of them.
class TestPrint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noDocumentShowsNothing();
    void dialogIsAskedForTheRightThings_data();
    void dialogIsAskedForTheRightThings();
    void printsSelectionOrEverything_data();
    void printsSelectionOrEverything();
    void printsInTheEditorsFont();
    void longTextRunsOverPages();
    void nothingIsPrinted_data();
    void nothingIsPrinted();
    void backgroundChoice_data();
    void backgroundChoice();
    void backgroundChoiceIsRemembered();

private:
    // Lives as long as the test object, so files written by one row are still there for the next;
    // init() removes the PDF for that reason.
    QTemporaryDir m_dir;
    std::unique_ptr<FakeDocumentHost> m_host;
    QString pdf() const { return m_dir.filePath(QStringLiteral("out.pdf")); }
};

void TestPrint::init()
{
    QVERIFY(m_dir.isValid());
    // Tests take the file's existence as proof that something was printed, so one left by an
    // earlier row would give a false result.
    QFile::remove(pdf());
    m_host = std::make_unique<FakeDocumentHost>();
    // 0 stands for a dialog that was accepted. Together with the path below this is the plain
    // successful case, and tests change only what they need to differ.
    m_host->dialog.printerAnswer = 0;
    m_host->dialog.pdfPath = pdf();
    m_host->CreateDocumentWindow();
}

void TestPrint::cleanup()
{
    // Printing reports nothing, and only ever asks for a printer.
    QCOMPARE(m_host->messages.texts, QStringList());
    QCOMPARE(m_host->messages.questions, QStringList());
    for (const auto &shown : m_host->dialog.shown)
        QCOMPARE(shown.kind, QStringLiteral("Printer"));
}

void TestPrint::noDocumentShowsNothing()
{
    // Print has to return before it opens the dialog, not just before it prints.
    m_host->active = nullptr;
    PrintCommand::Print(*m_host);
    QVERIFY(m_host->dialog.shown.empty());
    QVERIFY(!QFile::exists(pdf()));
}

void TestPrint::dialogIsAskedForTheRightThings_data()
{
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<int>("flags");
    // The two expected values differ only in the lowest bit, which is set when there is a
    // selection.
    QTest::newRow("nothing selected") << 0 << 264;
    QTest::newRow("a selection") << 2 << 265;
}

void TestPrint::dialogIsAskedForTheRightThings()
{
    QFETCH(int, selectionLength);
    QFETCH(int, flags);
    RichTextBox &editor = *m_host->active->rtfText();
    fillColoured(editor, QStringLiteral("ab;(cd"));
    editor.setSelStart(1);
    editor.setSelLength(selectionLength);
    m_host->dialog.Flags = 0x7fff; // stale flags from an earlier use must not leak in
    // Cancelling is enough here: the fake records title and flags when it is shown, and no PDF has
    // to be made.
    m_host->dialog.printerAnswer = CommonDialog::CancelErrorNumber;
    PrintCommand::Print(*m_host);
    QCOMPARE(int(m_host->dialog.shown.size()), 1);
    QCOMPARE(m_host->dialog.shown[0].title, QStringLiteral("Print"));
    QVERIFY(m_host->dialog.shown[0].cancelError);
    QCOMPARE(m_host->dialog.shown[0].flags, flags);
}

void TestPrint::printsSelectionOrEverything_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("printed"); // without blanks and line breaks
    QTest::addColumn<QString>("absent");
    QTest::addColumn<QString>("colours"); // r, g, b: present on the page

    QTest::newRow("whole text") << "ab;(cd" << 0 << 0 << 0 << "ab;(cd" << "" << "rgb";
    // Positions count from 0, so start 2 and length 2 pick ";(": green and blue, but no red
    // letter.
    QTest::newRow("selection inside a line") << "ab;(cd" << 2 << 2 << 0 << ";(" << "ab" << "gb";
    // The CR and the LF each count as one position: 6 to 8 are "xx;", 9 and 10 the line break, 11
    // to 13 "yy(", which makes 8 in all.
    QTest::newRow("selection across lines")
        << "first xx;\r\nyy(zz last" << 6 << 8 << 0 << "xx;yy(" << "first" << "rgb";
    QTest::newRow("letters only") << "ab;(cd" << 4 << 2 << 0 << "cd" << ";" << "r";
    // Only Cancel stops printing; another failure of the dialog still prints.
    QTest::newRow("dialog failed otherwise") << "ab;(cd" << 0 << 0 << 28663 << "ab;(cd" << "" << "rgb";
}

void TestPrint::printsSelectionOrEverything()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, answer);
    QFETCH(QString, printed);
    QFETCH(QString, absent);
    QFETCH(QString, colours);

    RichTextBox &editor = *m_host->active->rtfText();
    fillColoured(editor, text);
    editor.setSelStart(selStart);
    editor.setSelLength(selLength);
    m_host->dialog.printerAnswer = answer;
    PrintCommand::Print(*m_host);
    QVERIFY(QFile::exists(pdf()));

    // The "-" sends the text to standard output, which is what run() returns.
    const QString got = words(run(QStringLiteral("pdftotext"), {pdf(), QStringLiteral("-")}));
    QCOMPARE(got, printed);
    if (!absent.isEmpty())
        QVERIFY2(!got.contains(absent), qPrintable(got));

    // The page looks like the editor: its background, the glyphs in their colours.
    const Page page = renderFirstPage(pdf(), m_dir.path());
    // Logged before the checks, so that the counts are at hand when one of them fails.
    qInfo("red %d green %d blue %d background %d of %d", page.red, page.green, page.blue, page.background,
          page.total);
    QVERIFY(page.total > 0);
    QVERIFY2(page.background > page.total * 8 / 10, "the page is not in the editor's background");
    QCOMPARE(page.whiteOnPage, 0);
    // Up to five matching pixels still pass as absent and six count as present. The comparisons
    // work both ways: a colour that belongs to unselected text fails the row too.
    const int some = 5; // a stroke or two of one glyph
    QCOMPARE(page.red > some, colours.contains(u'r'));
    QCOMPARE(page.green > some, colours.contains(u'g'));
    QCOMPARE(page.blue > some, colours.contains(u'b'));
    // The selection itself is left as it was.
    QCOMPARE(editor.SelStart(), selStart);
    QCOMPARE(editor.SelLength(), selLength);
}

void TestPrint::printsInTheEditorsFont()
{
    RichTextBox &editor = *m_host->active->rtfText();
    fillColoured(editor, QStringLiteral("ab;(cd"));
    PrintCommand::Print(*m_host);
    // pdffonts lists the fonts by name, and an embedded subset has a prefix before its name, hence
    // the search for a part of it.
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf()});
    // Courier New, bold, or the metric-compatible Liberation Mono that stands in for it.
    QVERIFY2(fonts.contains(QLatin1String("Mono-Bold")) || fonts.contains(QLatin1String("CourierNew")), qPrintable(fonts));
}

void TestPrint::longTextRunsOverPages()
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("line%1;").arg(i);
    RichTextBox &editor = *m_host->active->rtfText();
    fillColoured(editor, lines.join(QStringLiteral("\r\n")));
    PrintCommand::Print(*m_host);
    const QString info = run(QStringLiteral("pdfinfo"), {pdf()});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    QVERIFY(pages.captured(1).toInt() > 1);
    // pdftotext reads all pages, so a line lost or printed twice at a page break shows up in the
    // comparison.
    const QString text = words(run(QStringLiteral("pdftotext"), {pdf(), QStringLiteral("-")}));
    QCOMPARE(text, words(lines.join(u' ')));
}

void TestPrint::nothingIsPrinted_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("offersPrinter");
    // Whether a printer is there decides together with the error number: 28663 without a printer
    // prints nothing, while the same number with one prints in printsSelectionOrEverything().
    QTest::newRow("cancelled") << int(CommonDialog::CancelErrorNumber) << true;
    QTest::newRow("no printer offered") << 0 << false;
    QTest::newRow("failed without a printer") << 28663 << false;
}

void TestPrint::nothingIsPrinted()
{
    QFETCH(int, answer);
    QFETCH(bool, offersPrinter);
    RichTextBox &editor = *m_host->active->rtfText();
    fillColoured(editor, QStringLiteral("ab;(cd"));
    m_host->dialog.printerAnswer = answer;
    if (!offersPrinter)
        m_host->dialog.pdfPath.clear();
    PrintCommand::Print(*m_host);
    QCOMPARE(int(m_host->dialog.shown.size()), 1);
    QVERIFY(!QFile::exists(pdf()));
    QCOMPARE(editor.Text(), QStringLiteral("ab;(cd"));
}

void TestPrint::backgroundChoice_data()
{
    QTest::addColumn<QString>("stored"); // "PrintBackground" in the settings; "" for none
    QTest::addColumn<bool>("offered");   // the check box as the dialog opens
    QTest::newRow("nothing stored") << "" << true;
    QTest::newRow("on") << "1" << true;
    QTest::newRow("off") << "0" << false;
    // A stored value that is no number counts as if nothing were stored, and the box opens
    // checked.
    QTest::newRow("not a number") << "maybe" << true;
}

// With the background, the page is the editor's; without it, the colours are on white.
void TestPrint::backgroundChoice()
{
    QFETCH(QString, stored);
    QFETCH(bool, offered);
    if (!stored.isEmpty())
        m_host->fakeSettings.values.insert(QStringLiteral("Tintpad/Settings/PrintBackground"),
                                           stored);
    RichTextBox &editor = *m_host->active->rtfText();
    fillColoured(editor, QStringLiteral("ab;(cd"));
    PrintCommand::Print(*m_host);
    // The fake adds one entry each time it opens, so this also checks that the dialog was shown
    // exactly once.
    QCOMPARE(m_host->dialog.backgroundOffered, std::vector<bool>{offered});
    const Page page = renderFirstPage(pdf(), m_dir.path());
    QVERIFY(page.total > 0);
    if (offered) {
        QVERIFY2(page.background > page.total * 8 / 10,
                 "the page is not in the editor's background");
        // The whole sheet, to its very edges: no white frame where the printer's margins are.
        QCOMPARE(page.corners.size(), 4);
        // The size is compared first because a failed render has no corners, and the loop would
        // then check nothing.
        for (const QRgb corner : page.corners)
            QVERIFY2(near(corner, kBackground), qPrintable(QColor(corner).name()));
        QCOMPARE(page.whiteOnPage, 0);
    } else {
        QCOMPARE(page.background, 0);
    }
    QVERIFY(page.red > 5 && page.green > 5 && page.blue > 5);
    // The text keeps within the page's margins, as rendered at 150 dpi.
    const QPrinter *printer = m_host->dialog.hDC();
    QVERIFY(printer);
    const QMargins margins = printer->pageLayout().marginsPixels(150);
    // With margins of zero the containment check below would hold for text anywhere on the sheet.
    QVERIFY(margins.left() > 0 && margins.top() > 0);
    const QRect within = QRect(QPoint(0, 0), page.size).marginsRemoved(margins);
    QVERIFY2(within.contains(page.text), qPrintable(QStringLiteral("text at %1,%2 %3x%4")
                                                        .arg(page.text.x())
                                                        .arg(page.text.y())
                                                        .arg(page.text.width())
                                                        .arg(page.text.height())));
}

// A choice made in the dialog holds for the next print and the next run; a cancelled
// dialog changes nothing.
void TestPrint::backgroundChoiceIsRemembered()
{
    RichTextBox &editor = *m_host->active->rtfText();
    fillColoured(editor, QStringLiteral("ab;(cd"));
    const QString key = QStringLiteral("Tintpad/Settings/PrintBackground");

    // The box is switched off but the dialog is cancelled, so the choice must not reach the
    // settings.
    m_host->dialog.backgroundAnswer = false;
    m_host->dialog.printerAnswer = CommonDialog::CancelErrorNumber;
    PrintCommand::Print(*m_host);
    QVERIFY(!m_host->fakeSettings.values.contains(key));

    m_host->dialog.printerAnswer = 0;
    PrintCommand::Print(*m_host);
    QCOMPARE(m_host->fakeSettings.values.value(key), QStringLiteral("0"));
    QCOMPARE(renderFirstPage(pdf(), m_dir.path()).background, 0);

    // Without an answer the fake leaves the box as offered. The choice stays off through this
    // print, and the next dialog still opens with it off.
    m_host->dialog.backgroundAnswer.reset();
    PrintCommand::Print(*m_host);
    m_host->dialog.backgroundAnswer = true;
    PrintCommand::Print(*m_host);
    QCOMPARE(m_host->fakeSettings.values.value(key), QStringLiteral("1"));
    // One entry per dialog, holding the state before the answer: on by default, still on after the
    // cancelled one, off after "0" was stored, and off again because the last answer came only
    // after that dialog had opened.
    QCOMPARE(m_host->dialog.backgroundOffered, (std::vector<bool>{true, true, false, false}));
}

// The .moc include has to follow because a class with Q_OBJECT is declared in a .cpp file here;
// without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestPrint)
#include "tst_print.moc"
