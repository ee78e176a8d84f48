// SPDX-License-Identifier: GPL-3.0-or-later
// Cut, Copy and Paste between documents through a fake clipboard, and the desktop
// clipboard's formats (the offscreen platform's own clipboard, not the user's).
#include "ColouredText.h"
#include "Fakes.h"
#include "colouring/GetColors.h"
#include "documents/EditCommands.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "editor/SelectionMarkupMimeData.h"
#include "services/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

using colouredtext::kBlue;
using colouredtext::kGreen;
using colouredtext::kRed;

// The expectations below rest on this colouring: letters come out red, ';' green and '(' blue, so
// "ab;(cd" reads as rrgbrr.
void fillColoured(RichTextBox &editor, const QString &text) { colouredtext::fill(editor, text); }

// The start goes first because setting it collapses the selection; a length set before it would be
// lost.
void select(RichTextBox &editor, int start, int length)
{
    editor.setSelStart(start);
    editor.setSelLength(length);
}

// The colour of each character of [from, from + length), as r, g, b or the hex number.
QString colours(const RichTextBox &editor, int from, int length)
{
    QString result;
    for (int i = from; i < from + length; ++i) {
        const ColourValue c = editor.colourAt(i);
        // A colour outside the three is written as unpadded hex in angle brackets: black gives <0>
        // and 0xe0e0e0 gives <e0e0e0>. An unexpected colour therefore shows its value in the
        // failure message.
        result += c == kRed ? QStringLiteral("r") : c == kGreen ? QStringLiteral("g") : c == kBlue ? QStringLiteral("b")
                                                                       : QStringLiteral("<%1>").arg(c, 0, 16);
    }
    return result;
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and for data-driven ones around
// each row. The edit commands act on whichever document m_host->active points to, so a test moves
// text from A to B by copying, switching active and pasting. Text goes through the host's
// fakeClipboard unless otherClipboard is set, which sends it to the desktop clipboard instead.
class TestClipboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyThenPasteInAnotherDocument_data();
    void copyThenPasteInAnotherDocument();
    void cutThenPasteBringsTheTextBack();
    void copyOfNothingIsAnEmptyRtfDocument();
    void foreignTextTakesTheInsertionPointsColour_data();
    void foreignTextTakesTheInsertionPointsColour();
    void pasteOfAnEmptyClipboardRemovesTheSelection();
    void pasteWhereNothingSetAColour_data();
    void pasteWhereNothingSetAColour();
    void noDocumentDoesNothing();
    void desktopClipboardCarriesTheMarkup();
    void desktopClipboardOffersRtfOnlyForRtf_data();
    void desktopClipboardOffersRtfOnlyForRtf();
    void everyLookSurvivesTheCopy_data();
    void everyLookSurvivesTheCopy();
    void copiedTextStaysAsCopied_data();
    void copiedTextStaysAsCopied();
    void theLaterCopyWins();
    void anotherProgramTakesTheClipboard();

private:
    // Two documents, A and B; either may be the active one.
    std::unique_ptr<FakeDocumentHost> m_host;
    frmDocument *m_a = nullptr;
    frmDocument *m_b = nullptr;
    // Lives as long as the test object, while the host that points to it is rebuilt for each row.
    // It writes to the application's one clipboard, so what a test puts there is still there when
    // the next one starts.
    QtClipboard m_desktop;
    RichTextBox &a() { return *m_a->rtfText(); }
    // Copies [start, start + length) of A to the desktop's clipboard; what it put there.
    QPointer<const QMimeData> copyToDesktop(int start, int length)
    {
        // This stays set after the helper returns, so later copies and pastes of the same test
        // also go through the desktop clipboard.
        m_host->otherClipboard = &m_desktop;
        select(a(), start, length);
        EditCommands::Copy(*m_host);
        // The clipboard owns this object and deletes it when something else is put there. The
        // QPointer then turns null, which is how callers see that the copy was dropped.
        return QGuiApplication::clipboard()->mimeData();
    }
    RichTextBox &b() { return *m_b->rtfText(); }
};

// Builds a new host and two new documents, so no text, typing colour or fake clipboard content
// carries over from the row before. A is active at the start, which is why tests copy from it
// without setting active.
void TestClipboard::init()
{
    m_host = std::make_unique<FakeDocumentHost>();
    m_a = m_host->CreateDocumentWindow();
    m_b = m_host->CreateDocumentWindow();
    m_host->active = m_a;
}

void TestClipboard::cleanup()
{
    // No edit command asks or reports anything.
    QVERIFY(m_host->dialog.shown.empty());
    QCOMPARE(m_host->messages.texts, QStringList());
    QCOMPARE(m_host->messages.questions, QStringList());
}

void TestClipboard::copyThenPasteInAnotherDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("part of a line") << "ab;(cd" << 1 << 4;
    // CR and LF count as two positions, so length 6 takes in the whole text.
    QTest::newRow("across a line break") << "x;\r\n(y" << 0 << 6;
    // Positions count characters, not bytes: these five take nine bytes in UTF-8, and length 5
    // still selects them all.
    QTest::newRow("beyond ASCII") << "é;€(ü" << 0 << 5;
    // Braces and the backslash have meaning in RTF, so the copy must escape them for the text
    // {\a};( to come back literally.
    QTest::newRow("markup characters") << "{\\a};(" << 0 << 6;
}

void TestClipboard::copyThenPasteInAnotherDocument()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    fillColoured(a(), text);
    select(a(), start, length);
    // Taken before the copy as the reference for the last check. The second argument of runs is an
    // end position, not a length as in select.
    const FormatRuns copied = a().runs(start, start + length);
    EditCommands::Copy(*m_host);
    QCOMPARE(a().Text(), text); // Copy leaves the source alone

    // The target has no colours of its own and the insertion point sits between X and Y, so a look
    // that leaks out of the pasted text on either side would show.
    b().setPlainContent(QStringLiteral("XY"));
    b().setSelStart(1);
    m_host->active = m_b;
    EditCommands::Paste(*m_host);

    QCOMPARE(b().Text(), QStringLiteral("X") + text.mid(start, length) + QStringLiteral("Y"));
    for (int i = 0; i < length; ++i)
        QCOMPARE(b().formatAt(1 + i), a().formatAt(start + i));
    // What is around the pasted text keeps its own look.
    QCOMPARE(b().formatAt(0), CharFormat());
    QCOMPARE(b().formatAt(1 + length), CharFormat());
    // Equal looks per character could still hide runs split by the paste, so the number of runs
    // has to match as well.
    QCOMPARE(b().runs(1, 1 + length).size(), copied.size());
}

// Cut takes ";(" out and leaves "abcd" with nothing selected. Pasting at the end gives "abcd;(",
// where the two characters bring their green and blue along instead of turning red like the d
// before them, and the insertion point ends behind them at 4 + 2 = 6.
void TestClipboard::cutThenPasteBringsTheTextBack()
{
    fillColoured(a(), QStringLiteral("ab;(cd"));
    select(a(), 2, 2);
    EditCommands::Cut(*m_host);
    QCOMPARE(a().Text(), QStringLiteral("abcd"));
    QCOMPARE(a().SelLength(), 0);
    QVERIFY(m_host->fakeClipboard.text.startsWith(QLatin1String("{\\rtf")));

    a().setSelStart(4);
    EditCommands::Paste(*m_host);
    QCOMPARE(a().Text(), QStringLiteral("abcd;("));
    QCOMPARE(colours(a(), 0, 6), QStringLiteral("rrrrgb"));
    QCOMPARE(a().SelStart(), 6);
}

// With nothing selected, Copy still replaces what the clipboard held, here "old", by a complete
// RTF document without text. Pasting that must leave the target as it was, not insert the markup
// as characters.
void TestClipboard::copyOfNothingIsAnEmptyRtfDocument()
{
    fillColoured(a(), QStringLiteral("ab;(cd"));
    a().setSelStart(3);
    m_host->fakeClipboard.text = QStringLiteral("old");
    EditCommands::Copy(*m_host);
    const QString markup = m_host->fakeClipboard.text;
    QVERIFY2(markup.startsWith(QLatin1String("{\\rtf")), qPrintable(markup));
    // Trimmed first, since white space may follow the closing brace.
    QVERIFY(markup.trimmed().endsWith(u'}'));

    b().setPlainContent(QStringLiteral("xy"));
    b().setSelStart(1);
    m_host->active = m_b;
    EditCommands::Paste(*m_host);
    QCOMPARE(b().Text(), QStringLiteral("xy"));
}

void TestClipboard::foreignTextTakesTheInsertionPointsColour_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("typedColour"); // -1: none set
    QTest::addColumn<QString>("expected");
    // Not classified: the pasted ';' and '(' take the colour where they land.
    QTest::newRow("after a letter") << 1 << -1 << "rrrrrgbrr";
    // Inserted at 3, behind the green ';', so x, ; and ( all turn green: rrg from the old text,
    // ggg pasted, then brr.
    QTest::newRow("after a semicolon") << 3 << -1 << "rrggggbrr";
    QTest::newRow("colour chosen for typing") << 6 << int(kBlue) << "rrgbrrbbb";
}

void TestClipboard::foreignTextTakesTheInsertionPointsColour()
{
    QFETCH(int, at);
    QFETCH(int, typedColour);
    QFETCH(QString, expected);
    fillColoured(a(), QStringLiteral("ab;(cd"));
    a().setSelStart(at);
    // With nothing selected, setting a colour recolours no existing character; it applies to what
    // is inserted next. It has to come after the insertion point is placed.
    if (typedColour >= 0)
        a().setSelColor(typedColour);
    // The text does not start as RTF, so Paste treats it as plain text from another program.
    m_host->fakeClipboard.text = QStringLiteral("x;(");
    EditCommands::Paste(*m_host);
    QCOMPARE(a().Text(), QStringLiteral("ab;(cd").insert(at, QStringLiteral("x;(")));
    QCOMPARE(colours(a(), 0, 9), expected);
}

// An empty clipboard is pasted as empty text and is not a reason to do nothing: the selected "b;"
// goes, and the a, (, c and d that remain keep their colours.
void TestClipboard::pasteOfAnEmptyClipboardRemovesTheSelection()
{
    fillColoured(a(), QStringLiteral("ab;(cd"));
    select(a(), 1, 2);
    m_host->fakeClipboard.text.clear();
    EditCommands::Paste(*m_host);
    QCOMPARE(a().Text(), QStringLiteral("a(cd"));
    QCOMPARE(colours(a(), 0, 4), QStringLiteral("rbrr"));
}

void TestClipboard::pasteWhereNothingSetAColour_data()
{
    QTest::addColumn<QString>("content"); // "-" for text typed and then all deleted
    QTest::addColumn<int>("typedColour"); // -1: none set
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected"); // o: the colour typing gives other characters
    // Plain text there would otherwise be the editor's plain black on the background.
    QTest::newRow("empty document") << "" << -1 << "x;("
                                    << "ooo";
    QTest::newRow("everything deleted") << "-" << -1 << "x;("
                                        << "ooo";
    // The text already there stays black, written <0>, and the pasted part gets the colour for
    // other characters instead of copying that black from its neighbour.
    QTest::newRow("after text nothing coloured") << "ab" << -1 << "x;"
                                                 << "<0><0>oo";
    // RTF that names no colour is treated like plain text here, although it goes through the
    // markup reader.
    QTest::newRow("markup without colours") << "" << -1 << "{\\rtf1 x;(}"
                                            << "ooo";
    // A colour that was set holds.
    QTest::newRow("colour chosen for typing") << "" << int(kBlue) << "x;("
                                              << "bbb";
}

void TestClipboard::pasteWhereNothingSetAColour()
{
    QFETCH(QString, content);
    QFETCH(int, typedColour);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    const QString savedOther = GetColors::OtherColor;
    // Differs from black, so a paste that falls back to the editor's default is noticed. Its three
    // bytes are equal, so it reads the same in either byte order.
    GetColors::OtherColor = QStringLiteral("&HE0E0E0&");
    if (content == QLatin1String("-")) {
        // Leaves the document empty but with a past: coloured text was there and has been deleted,
        // which must not give its colour to the paste.
        fillColoured(a(), QStringLiteral("ab;("));
        select(a(), 0, 4);
        a().setSelText(QString());
    } else {
        a().setPlainContent(content);
        a().setSelStart(int(content.size()));
    }
    if (typedColour >= 0)
        a().setSelColor(typedColour);
    m_host->fakeClipboard.text = pasted;
    EditCommands::Paste(*m_host);
    // The slot is shared by the whole process. It is put back before the first comparison because
    // a failing QCOMPARE returns from the function at once and would leave the changed colour to
    // later tests.
    GetColors::OtherColor = savedOther;
    const QString text = a().Text();
    // Each o, each b and each <0> in the expectation stands for one character, so "<0><0>oo" asks
    // for a text of four.
    QCOMPARE(text.size(), expected.count(QLatin1Char('o')) + expected.count(QLatin1Char('b')) +
                              expected.count(QStringLiteral("<0>")));
    QCOMPARE(
        colours(a(), 0, int(text.size())).replace(QStringLiteral("<e0e0e0>"), QStringLiteral("o")),
        expected);
}

// All three commands must return without touching the clipboard when no document is active;
// cleanup then confirms that they raised no message either.
void TestClipboard::noDocumentDoesNothing()
{
    m_host->active = nullptr;
    m_host->fakeClipboard.text = QStringLiteral("kept");
    EditCommands::Copy(*m_host);
    EditCommands::Cut(*m_host);
    EditCommands::Paste(*m_host);
    QCOMPARE(m_host->fakeClipboard.text, QStringLiteral("kept"));
}

void TestClipboard::desktopClipboardCarriesTheMarkup()
{
    m_host->otherClipboard = &m_desktop;
    fillColoured(a(), QStringLiteral("ab;(cd"));
    select(a(), 1, 3);
    EditCommands::Copy(*m_host);

    // A plain-text program sees the markup itself; a word processor reads it as RTF.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    const QString text = data->text();
    QVERIFY2(text.startsWith(QLatin1String("{\\rtf")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("\\red255\\green0\\blue0")), qPrintable(text)); // the letters' red
    // Both types carry the same markup, so whichever one a program asks for, it gets the same
    // document.
    QCOMPARE(data->data(QStringLiteral("text/rtf")), text.toUtf8());

    // And Paste in another document reads it back with its colours.
    b().setPlainContent(QString());
    m_host->active = m_b;
    EditCommands::Paste(*m_host);
    QCOMPARE(b().Text(), QStringLiteral("b;("));
    QCOMPARE(colours(b(), 0, 3), QStringLiteral("rgb"));
}

void TestClipboard::desktopClipboardOffersRtfOnlyForRtf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("markup") << "{\\rtf1\\ansi hello}" << true;
    // The text has to start with the RTF opening. Markup further in, as here, leaves it plain
    // text.
    QTest::newRow("plain text") << "hello {\\rtf" << false;
    QTest::newRow("empty") << "" << false;
}

void TestClipboard::desktopClipboardOffersRtfOnlyForRtf()
{
    QFETCH(QString, text);
    QFETCH(bool, rtf);
    // A separate object from m_desktop, but it acts on the same application clipboard, so the
    // check below can read that clipboard directly.
    QtClipboard clipboard;
    clipboard.SetText(text);
    QCOMPARE(clipboard.GetText(), text);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // The three names are offered together or not at all, with identical bytes, since programs
    // differ in which one they ask for.
    for (const char *type : {"text/rtf", "text/richtext", "application/rtf"}) {
        QCOMPARE(data->hasFormat(QLatin1String(type)), rtf);
        if (rtf)
            QCOMPARE(data->data(QLatin1String(type)), text.toUtf8());
    }
}

void TestClipboard::everyLookSurvivesTheCopy_data()
{
    // The copy keeps the look each byte value usually shows and the characters that show
    // another: a few of them, and so many that every character's look is kept.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("every"); // every n-th character recoloured; 0 none
    QTest::newRow("by class only") << "ab;(cd\r\nx;y" << 0;
    // Positions 0, 5 and 10 are recoloured: an a, a c and the '('. Other a's and c's stay red, so
    // the same byte needs two looks in one copy.
    QTest::newRow("one letter in another colour") << "abcabcabc;(" << 5;
    // Every character is recoloured, which gives one byte value 200 colours, each used three
    // times.
    QTest::newRow("the same letter in many colours") << QString(600, u'a') << 1;
    // One repeat is six UTF-16 units, so a step of 2 lands on é, ü and the emoji's low surrogate.
    // The last is passed over, and the emoji keeps the look it was given by the fill.
    QTest::newRow("beyond ASCII, every other")
        << QStringLiteral("é€ü\U0001F600;").repeated(40) << 2;
}

void TestClipboard::everyLookSurvivesTheCopy()
{
    QFETCH(QString, text);
    QFETCH(int, every);
    fillColoured(a(), text);
    const int length = a().textLength();
    // The test on every comes first because a step of 0 would never end the loop.
    for (int i = 0; every > 0 && i < length; i += every) {
        // A low surrogate is the second half of a character and is not selected on its own.
        if (a().Text().at(i).isLowSurrogate())
            continue;
        select(a(), i, 1);
        // Gives neighbouring positions different colours: 1 gives 0x010108 and 199 gives 0xc7c7ce,
        // the largest, so the value stays within 24 bits. From 200 on the colours repeat.
        a().setSelColor(0x010101 * (i % 200) + 7);
    }
    select(a(), 0, length);
    m_host->otherClipboard = &m_desktop;
    EditCommands::Copy(*m_host);
    m_host->active = m_b;
    EditCommands::Paste(*m_host);
    QCOMPARE(b().Text(), a().Text());
    // Differences are counted and compared once, so a failure tells how many characters lost their
    // look instead of stopping at the first.
    int wrong = 0;
    for (int i = 0; i < length; ++i)
        wrong += b().formatAt(i) != a().formatAt(i);
    QCOMPARE(wrong, 0);
}

void TestClipboard::copiedTextStaysAsCopied_data()
{
    // What the clipboard offers is the selection as it was at the copy, whatever happens to
    // the text before a program asks for it.
    QTest::addColumn<QString>("edit");
    // The row's name is also the value the test branches on. A name without a branch of its own
    // ends up in the last else, which deletes the document, so a new row needs a new branch.
    for (const char *edit : {"typed over", "recoloured", "replaced whole", "cut and undone",
                             "typed elsewhere, undone", "closed"})
        QTest::newRow(edit) << edit;
}

void TestClipboard::copiedTextStaysAsCopied()
{
    QFETCH(QString, edit);
    m_host->otherClipboard = &m_desktop;
    // A document made here and not by the host, so that the test itself can delete it while its
    // copy is still on the clipboard.
    auto *closing = new frmDocument; // deleted by the "closed" row
    m_host->active = closing;
    RichTextBox &editor = *closing->rtfText();
    fillColoured(editor, QStringLiteral("ab;(cd\r\né€;"));
    // Eight positions from 1: b;(cd, the line break as two, and é. The a before and the €; after
    // stay outside, which is why typing over the selection gives "azz€;".
    select(editor, 1, 8);
    // The reference is written out before the copy, while the text is still unedited; what the
    // clipboard delivers later must match it byte for byte.
    const QByteArray markup = editor.SelRTF().toLatin1();
    const QString selected = editor.SelText();

    EditCommands::Copy(*m_host);
    // The cast needs the clipboard to hand back the very object that was put there, as it does
    // within one process. Through it the test can see whether the markup has been written yet.
    const auto *offer =
        dynamic_cast<const SelectionMarkupMimeData *>(QGuiApplication::clipboard()->mimeData());
    QVERIFY(offer);
    QVERIFY(!offer->markup()->complete()); // nothing written until asked for

    if (edit == QLatin1String("typed over")) {
        QTest::keyClicks(&editor, QStringLiteral("zz"));
        QCOMPARE(editor.Text(), QStringLiteral("azz€;"));
    } else if (edit == QLatin1String("recoloured")) {
        select(editor, 0, editor.textLength());
        editor.setSelColor(0x123456);
        QCOMPARE(editor.colourAt(2), ColourValue(0x123456));
    } else if (edit == QLatin1String("replaced whole")) {
        editor.setPlainContent(QStringLiteral("other"));
    } else if (edit == QLatin1String("cut and undone")) {
        // A cut in a fake clipboard: the desktop's keeps the first copy.
        m_host->otherClipboard = nullptr;
        EditCommands::Cut(*m_host);
        QVERIFY(editor.textLength() < 8);
        editor.undo();
        // After the undo nothing is selected, so the copy cannot be served from the editor's
        // current selection.
        QCOMPARE(editor.SelText().size(), 0);
        m_host->otherClipboard = &m_desktop;
    } else if (edit == QLatin1String("typed elsewhere, undone")) {
        // The typed character moves the copied text one position along and the undo moves it back;
        // the copy must come out right after both steps.
        editor.setSelStart(0);
        QTest::keyClicks(&editor, QStringLiteral("y"));
        editor.undo();
    } else {
        delete closing;
        closing = nullptr;
    }
    // No edit, not even deleting the document, makes the offer write its markup early. It must
    // therefore hold what it needs apart from the editor.
    QVERIFY(!offer->markup()->complete());

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(data, offer);
    QCOMPARE(data->formats(),
             QStringList({QStringLiteral("text/plain"), QStringLiteral("text/rtf"),
                          QStringLiteral("text/richtext"), QStringLiteral("application/rtf")}));
    for (const QString &type : data->formats())
        QCOMPARE(data->data(type), markup);
    QCOMPARE(data->text(), QString::fromLatin1(markup));
    // Written once, and held once for every type.
    QCOMPARE(data->data(QStringLiteral("text/rtf")).constData(),
             data->data(QStringLiteral("application/rtf")).constData());

    b().setPlainContent(QString());
    // Has to come before the next command, since the document that was active may have been
    // deleted above.
    m_host->active = m_b;
    EditCommands::Paste(*m_host);
    QCOMPARE(b().Text(), selected);
    select(b(), 0, b().textLength());
    // Copying the pasted text again yields the same bytes, so nothing is lost or added on the way
    // through B.
    QCOMPARE(b().SelRTF().toLatin1(), markup);
    // In the "closed" row the pointer is null by now, and deleting null does nothing.
    delete closing;
}

void TestClipboard::theLaterCopyWins()
{
    fillColoured(a(), QStringLiteral("ab;(cd"));
    const QPointer<const QMimeData> first = copyToDesktop(0, 2);
    select(a(), 2, 2);
    EditCommands::Copy(*m_host);
    QVERIFY(!first); // let go of, never written
    m_host->active = m_b;
    EditCommands::Paste(*m_host);
    QCOMPARE(b().Text(), QStringLiteral(";("));
    QCOMPARE(colours(b(), 0, 2), QStringLiteral("gb"));
    // Pasting does not use up the clipboard, and the insertion point is left behind the first
    // paste, so the second one is appended.
    EditCommands::Paste(*m_host);
    QCOMPARE(b().Text(), QStringLiteral(";(;("));
}

void TestClipboard::anotherProgramTakesTheClipboard()
{
    fillColoured(a(), QStringLiteral("ab;(cd"));
    const QPointer<const QMimeData> offer = copyToDesktop(0, 6);
    // Goes past QtClipboard and the host, as a foreign program's copy would. Qt deletes the
    // earlier data, and the next paste must read the new text and not a remembered selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    QVERIFY(!offer);
    b().setPlainContent(QString());
    m_host->active = m_b;
    EditCommands::Paste(*m_host);
    QCOMPARE(b().Text(), QStringLiteral("from elsewhere"));
}

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
