// SPDX-License-Identifier: GPL-3.0-or-later
// Find, Find Next, Replace, Replace All and Go To Line on a real editor in a real frame:
// direction, wrap around, whole word and case, matches across the pieces a search is cut
// into, the colours of replaced text, one undo step for Replace All, stopping with Esc,
// and the notes in the status bar.
#include "EditorProbe.h"
#include "Fakes.h"
#include "colouring/ColourOf.h"
#include "colouring/GetColors.h"
#include "colouring/ParseColourNumber.h"
#include "documents/FindCommands.h"
#include "documents/LongWork.h"
#include "documents/frmDocument.h"
#include "documents/frmFind.h"
#include "editor/LineJump.h"
#include "editor/RichTextBox.h"
#include "shell/MainStatusBar.h"
#include "shell/frmMain.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives the find and replace commands of a real frame and checks what the user would see:
// selection, text, colours, status note, cursor and edit lock. A new frame is built for each data
// row; openText puts a document in it, setRequest fills the find dialog, and runAndWait starts a
// command and returns the SearchOutcome carried by the searchFinished signal. A search may still
// be running when its command returns, so its results are read only after that signal. Tests of
// keys and clicks show the frame first, and the colour checks rely on the table filled in
// initTestCase.
Q_DECLARE_METATYPE(SearchOutcome)

namespace {

// Every class its own colour: slot n (1 to 16) is colour n * 0x010203, the background white.
QStringList colourTable()
{
    // Slot 1 gives 66051 (0x010203) and slot 16 gives 1056816 (0x102030). As no two slots are
    // alike, a character coloured as another class fails the check instead of passing by chance.
    QStringList lines{QStringLiteral("free text")};
    for (int slot = 1; slot <= 16; ++slot)
        lines << QString::number(slot * 0x010203);
    lines << QStringLiteral("free text") << QStringLiteral("16777215");
    return lines;
}

// Lines of 998 characters, fill, and CR LF: long lines would make the editor's layout,
// not the search, what a test waits for.
QString manyLines(int size, QChar fill)
{
    // With CR LF each line is exactly 1000 positions, so a position modulo 1000 is its column.
    // Whole lines are added until size is reached, which rounds it up: 8 << 20 (8388608) gives
    // 8389000.
    QString line(998, fill);
    line += QStringLiteral("\r\n");
    QString text;
    text.reserve(size);
    while (text.size() < size)
        text += line;
    return text;
}

// Asks the program's own classing and the filled table which colour a character should have. The
// tests therefore show that the editor agrees with ColourOf, not that ColourOf is right. Call it
// only after initTestCase.
ColourValue classColour(QChar c) { return colourFromNumber(ParseColourNumber(ColourOf(c.unicode()))); }

} // namespace

class TestFindReplace : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;
    // Declared before m_frame and so destroyed after it, because the frame is built from this
    // factory.
    Fakes m_fakes;
    std::unique_ptr<frmMain> m_frame;

    // The new window becomes the active document, the one the commands work on. LoadCs comes after
    // the text is set so that it has this text to work on. The editor belongs to the document, so
    // the pointer is good only while that window lives.
    RichTextBox *openText(const QString &text)
    {
        frmDocument *document = m_frame->CreateDocumentWindow();
        document->rtfText()->setPlainContent(text);
        document->LoadCs();
        return document->rtfText();
    }

    // The commands take their request from the dialog's fields, which works while the dialog is
    // hidden. All the options here are set on each call, so that a test does not lean on a
    // default.
    void setRequest(const QString &what, const QString &with, bool matchCase, bool wholeWord, bool down, bool wrap)
    {
        frmFind *dialog = m_frame->findCommands().dialog();
        dialog->txtFind()->setText(what);
        dialog->txtReplace()->setText(with);
        dialog->chkMatchCase()->setChecked(matchCase);
        dialog->chkWholeWord()->setChecked(wholeWord);
        (down ? dialog->optDown() : dialog->optUp())->setChecked(true);
        dialog->chkWrapAround()->setChecked(wrap);
    }

    // Runs one command and waits for the search it starts to end.
    SearchOutcome runAndWait(const std::function<void()> &command)
    {
        // The spy must exist before the command runs, or a search that ends inside it would go
        // unseen.
        QSignalSpy spy(&m_frame->findCommands(), &FindCommands::searchFinished);
        command();
        // If the signal has already come, waiting would look for a second one and use up the 20
        // seconds. A search that does not end in time gives a default SearchOutcome, left to the
        // caller's checks.
        if (spy.isEmpty() && !spy.wait(20000))
            return {};
        return spy.first().first().value<SearchOutcome>();
    }

    QString statusText() const { return m_frame->sbStatusBar()->statusPanel()->text(); }

    // Holds only for text in its class colours throughout, so not where a test has set colours of
    // its own. QVERIFY2 leaves just this helper on failure: the failure is recorded, but the
    // calling test goes on.
    static void checkClassColours(RichTextBox &editor)
    {
        const QString text = editor.Text();
        for (int i = 0; i < text.size(); ++i)
            QVERIFY2(editor.colourAt(i) == classColour(text.at(i)),
                     qPrintable(QStringLiteral("character %1 '%2' of \"%3\" has colour %4")
                                    .arg(i)
                                    .arg(text.at(i))
                                    .arg(text)
                                    .arg(editor.colourAt(i), 0, 16)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        qRegisterMetaType<SearchOutcome>();
        GetColors::fillFrom(colourTable());
    }

    // Runs before each data row, so selection, dialog fields and status note do not carry over
    // from one row to the next.
    void init()
    {
        m_frame = std::make_unique<frmMain>(m_fakes.factory());
        m_frame->resize(700, 500);
    }

    void cleanup() { m_frame.reset(); }

    void findNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("wrap");
        // With length 0 this is a bare insertion point. Otherwise a downward search starts from
        // the selection's end and an upward one from its start, so that the match just found is
        // not found again at once.
        QTest::addColumn<int>("selFrom"); // the selection the search starts from
        QTest::addColumn<int>("selLength");
        QTest::addColumn<int>("found"); // the match's start, -1 for none
        QTest::addColumn<QString>("note");

        const QString abc = QStringLiteral("alpha beta alpha");
        QTest::newRow("first from the start") << abc << "alpha" << false << false << true << true << 0 << 0 << 0 << "Status";
        // In "alpha beta alpha" the words stand at 0, 6 and 11. The selection from 0 to 5 is the
        // first match, so the search goes on from 5 and finds 11.
        QTest::newRow("next after a match") << abc << "alpha" << false << false << true << true << 0 << 5 << 11 << "Status";
        QTest::newRow("wraps to the top") << abc << "alpha" << false << false << true << true << 16 << 0 << 0
                                          << "Passed the end of the document; continued from the top.";
        QTest::newRow("the only match again") << abc << "beta" << false << false << true << true << 6 << 4 << 6
                                              << "Passed the end of the document; continued from the top.";
        // Position 12 is already inside the last "alpha", which begins at 11; without wrap there
        // is nothing left to find.
        QTest::newRow("no wrap, not found") << abc << "alpha" << false << false << true << false << 12 << 0 << -1
                                            << "Cannot find \"alpha\".";
        QTest::newRow("up from the end") << abc << "alpha" << false << false << false << true << 16 << 0 << 11 << "Status";
        QTest::newRow("up past a match") << abc << "alpha" << false << false << false << true << 11 << 5 << 0 << "Status";
        QTest::newRow("up wraps to the end") << abc << "alpha" << false << false << false << true << 0 << 5 << 11
                                             << "Passed the top of the document; continued from the end.";
        QTest::newRow("up without wrap") << abc << "alpha" << false << false << false << false << 0 << 5 << -1
                                         << "Cannot find \"alpha\".";
        // From position 1 the next "cat" is the end of "concat" at 7. It is not a whole word, so
        // the match is the one at 11; the next row, without that rule, takes 7.
        QTest::newRow("whole word skips a part") << "cat concat cat" << "cat" << false << true << true << true << 1 << 0
                                                 << 11 << "Status";
        QTest::newRow("part of a word") << "cat concat cat" << "cat" << false << false << true << true << 1 << 0 << 7
                                        << "Status";
        QTest::newRow("case ignored") << "Word word" << "word" << false << false << true << true << 0 << 0 << 0 << "Status";
        QTest::newRow("case matched") << "Word word" << "word" << true << false << true << true << 0 << 0 << 5 << "Status";
        // Positions count UTF-16 units, not bytes: the "é;" of "café;" is at 6, though in UTF-8 it
        // would begin at byte 7.
        QTest::newRow("beyond ASCII") << QStringLiteral("é; café; é") << QStringLiteral("é;") << false << false << true
                                      << true << 1 << 0 << 6 << "Status";
        QTest::newRow("across a line break") << "one\r\ntwo" << "e\r\nt" << false << false << true << true << 0 << 0 << 2
                                             << "Status";
        QTest::newRow("nowhere") << abc << "gamma" << false << false << true << true << 0 << 0 << -1
                                 << "Cannot find \"gamma\".";
    }

    void findNext()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, down);
        QFETCH(bool, wrap);
        QFETCH(int, selFrom);
        QFETCH(int, selLength);
        QFETCH(int, found);
        QFETCH(QString, note);

        RichTextBox *editor = openText(text);
        editor->setSelStart(selFrom);
        editor->setSelLength(selLength);
        setRequest(what, QString(), matchCase, wholeWord, down, wrap);
        const SearchOutcome outcome = runAndWait([this] { m_frame->findCommands().FindNext(); });
        QCOMPARE(outcome.found, found >= 0);
        // A plain success leaves the panel at "Status"; in these rows only a wrap or a failed
        // search writes a note.
        QCOMPARE(statusText(), note);
        if (found >= 0) {
            QCOMPARE(editor->SelStart(), found);
            // Compared with the document's own spelling, as a search without case may find "Word"
            // for "word".
            QCOMPARE(editor->SelText(), text.mid(found, what.size()));
        } else {
            QCOMPARE(editor->SelStart(), selFrom); // a failed search leaves the selection
            QCOMPARE(editor->SelLength(), selLength);
        }
        // The busy cursor and the edit lock belong to a running search and must be gone once it
        // has reported its end.
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!editor->editsLocked());
    }

    // A search looks at one piece of the text at a time: a match on any piece's edge is
    // found in both directions.
    void findAcrossPieces_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("down");
        // The needle takes 6 positions, so at 4093 it covers 4093 to 4098 and lies across 4096. In
        // the same way 12285 lies across 12288, 65533 across 65536 and 1048575 across 1048576,
        // while 4096 starts right on an edge.
        for (int at : {4093, 4096, 12285, 65533, 1048575})
            for (bool down : {true, false})
                QTest::addRow("%d %s", at, down ? "down" : "up") << at << down;
    }

    void findAcrossPieces()
    {
        QFETCH(int, at);
        QFETCH(bool, down);
        QString text = manyLines(1100 * 1000, QLatin1Char('x'));
        // A column of at most 989 plus 6 characters stays below 998, where the line break begins.
        // Putting 6 characters in place of 6 keeps all later positions where they were.
        QVERIFY(at % 1000 < 990); // the needle stays on one line
        text.replace(at, 6, QStringLiteral("needle"));
        RichTextBox *editor = openText(text);
        editor->setSelStart(down ? 0 : text.size());
        setRequest(QStringLiteral("NEEDLE"), QString(), false, false, down, false);
        const SearchOutcome outcome = runAndWait([this] { m_frame->findCommands().FindNext(); });
        QVERIFY(outcome.found);
        QCOMPARE(editor->SelStart(), at);
        QCOMPARE(editor->SelLength(), 6);
    }

    void replace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("replaced");

        QTest::newRow("one, then the next is selected") << "a;b a;b" << "a;b" << "x(y" << false << false << false
                                                        << "x(y a;b" << "Status" << 1;
        QTest::newRow("all") << "a;b a;b a;b" << "a;b" << "x(y" << false << false << true << "x(y x(y x(y"
                             << "Replaced 3 occurrences." << 3;
        QTest::newRow("all, every class") << "k k" << "k" << "/;():{}[]=+-%$!#" << false << false << true
                                          << "/;():{}[]=+-%$!# /;():{}[]=+-%$!#" << "Replaced 2 occurrences." << 2;
        QTest::newRow("all, whole words of that case") << "cat concat Cat cat" << "cat" << "dog" << true << true << true
                                                       << "dog concat Cat dog" << "Replaced 2 occurrences." << 2;
        // Each search has to go on after the inserted text. Were "aa" searched again, its own "a"
        // would match and the replacing would never end.
        QTest::newRow("all, new text holds the pattern") << "a-a" << "a" << "aa" << false << false << true << "aa-aa"
                                                         << "Replaced 2 occurrences." << 2;
        QTest::newRow("all, with nothing") << "a;b;c" << ";" << "" << false << false << true << "abc"
                                           << "Replaced 2 occurrences." << 2;
        QTest::newRow("all, beyond ASCII") << QStringLiteral("é=é") << QStringLiteral("é") << QStringLiteral("ü;")
                                           << false << false << true << QStringLiteral("ü;=ü;")
                                           << "Replaced 2 occurrences." << 2;
        QTest::newRow("all, nothing to replace") << "abc" << "z" << "y" << false << false << true << "abc"
                                                 << "Cannot find \"z\"." << 0;
    }

    void replace()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, all);
        QFETCH(QString, result);
        QFETCH(QString, note);
        QFETCH(int, replaced);

        RichTextBox *editor = openText(text);
        setRequest(what, with, matchCase, wholeWord, true, true);
        FindCommands &commands = m_frame->findCommands();
        if (all) {
            // In "a;b a;b a;b" this is inside the first match, yet all 3 are expected: Replace All
            // covers the whole document, not just what follows the insertion point.
            editor->setSelStart(2);
            const SearchOutcome outcome = runAndWait([&] { commands.replaceAll(); });
            QCOMPARE(outcome.replaced, replaced);
        } else {
            // The first Replace only finds; the second replaces the match and finds the next.
            editor->setSelStart(0);
            runAndWait([&] { commands.replaceOne(); });
            QCOMPARE(editor->SelStart(), 0);
            runAndWait([&] { commands.replaceOne(); });
            QCOMPARE(editor->SelText(), what);
            // What is left of the pattern in the result is the match not yet replaced: in "x(y
            // a;b" it stands at 4.
            QCOMPARE(editor->SelStart(), int(result.lastIndexOf(what)));
        }
        QCOMPARE(editor->Text(), result);
        QCOMPARE(statusText(), note);
        checkClassColours(*editor);
        QVERIFY(!editor->editsLocked());

        // Whatever was replaced comes back with one undo (all of Replace All's steps, the
        // rest of them as long work once it has met their end).
        if (result != text) {
            editor->undo();
            QTRY_COMPARE(editor->Text(), text);
            QTRY_VERIFY(!LongWork::runningOn(editor));
            QVERIFY(!editor->editsLocked());
        }
    }

    void replaceTakesTheLookOfTheReplacedText()
    {
        // Bold off on the replaced word: the new text keeps its face, as typed text would.
        RichTextBox *editor = openText(QStringLiteral("abc"));
        editor->setSelStart(0);
        editor->setSelLength(3);
        FormatRuns runs = editor->runs(0, 3);
        for (FormatRun &run : runs)
            run.format.bold = false;
        // The runs go back over the same selection with only bold changed, so their text and class
        // colours stay.
        editor->insertRuns(runs);
        setRequest(QStringLiteral("b"), QStringLiteral("(x"), false, false, true, true);
        runAndWait([this] { m_frame->findCommands().replaceAll(); });
        QCOMPARE(editor->Text(), QStringLiteral("a(xc"));
        for (int i = 0; i < 4; ++i)
            QVERIFY(!editor->formatAt(i).bold);
        checkClassColours(*editor);
    }

    // Replace All of thousands of matches as a user does it: Ctrl+H, the words typed, the
    // button clicked, then Ctrl+Z. The text comes out as replacing each match in turn
    // would make it, every new character in its class colour, with a handful of edits to
    // the editor instead of one (and its colouring) per match; one Ctrl+Z gives back the
    // text and the looks it had.
    void replaceAllOfManyMatches_data()
    {
        QTest::addColumn<QString>("line"); // %1 is the line's number
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("lines");

        QTest::newRow("a match on every line") << "zebraword %1 = (count + 1);" << "zebraword" << "zebra(word)"
                                               << true << 20000;
        QTest::newRow("several a line, any case") << "a;B %1 A;b a;b" << "a;b" << "{x}" << false << 8000;
        QTest::newRow("beyond ASCII around and in") << QStringLiteral("größe %1 € \U0001F600 é;é") << QStringLiteral("é;")
                                                    << QStringLiteral("ü\U0001F600=") << true << 8000;
        // A match takes the end of one line and the first letter of the next, so the last line has
        // none: 8000 lines give 7999 matches, which is why the test asks for lines - 1 at the
        // least.
        QTest::newRow("across line breaks") << "end %1;" << ";\r\ne" << "!\r\n$e" << true << 8000;
        QTest::newRow("the new text holds the pattern") << "aXa %1" << "a" << "aa" << true << 8000;
        // Taken from the left without overlap, "aaa" holds 1 match and "aaaa" holds 2, so each
        // line turns into "ba", its number and "bb".
        QTest::newRow("matches that would overlap") << "aaa %1 aaaa"
                                                    << "aa"
                                                    << "b" << true << 8000;
        QTest::newRow("an ASCII pattern among wide characters")
            << QStringLiteral("é=€= 😀=x %1=") << "="
            << ":=" << true << 8000;
        QTest::newRow("a pattern whose case differs is no match") << "Ab ab AB %1"
                                                                  << "ab"
                                                                  << "x" << true << 8000;
        QTest::newRow("with nothing") << "x = (y); %1" << " " << "" << true << 8000;
    }

    void replaceAllOfManyMatches()
    {
        QFETCH(QString, line);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(bool, matchCase);
        QFETCH(int, lines);

        QString text;
        for (int i = 0; i < lines; ++i)
            text += line.arg(i) + QStringLiteral("\r\n");
        const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // QString::replace works from the left and does not look again at what it put in, which is
        // the result asked of Replace All.
        QString expected = text;
        expected.replace(what, with, cs);
        // Matches do not overlap: each search goes on after the last one (QString::count
        // would count overlapping ones).
        int matches = 0;
        for (qsizetype at = text.indexOf(what, 0, cs); at >= 0;
             at = text.indexOf(what, at + what.size(), cs))
            ++matches;
        QVERIFY(matches >= lines - 1);

        // Key presses and focus need an active window, so the frame is shown before anything is
        // typed.
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        RichTextBox *editor = openText(text);
        // A stretch in other looks, so that undo has more than the class colours to bring back.
        editor->setSelStart(3);
        editor->setSelLength(int(text.size()) / 3);
        // runs takes a start and an end, whereas the selection has a start and a length; here both
        // name the same third of the text.
        FormatRuns looks = editor->runs(3, 3 + int(text.size()) / 3);
        for (FormatRun &run : looks)
            run.format.bold = false, run.format.colour = 0x123456;
        editor->insertRuns(looks);
        // Taken after the looks were changed, since one undo has to lead back to this state and no
        // further.
        const FormatRuns before = editor->runs(0, int(text.size()));
        editor->setSelStart(0);
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());

        QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier);
        frmFind *dialog = m_frame->findCommands().dialog();
        QVERIFY(dialog->isVisible() && dialog->isReplaceMode());
        dialog->txtFind()->clear();
        dialog->txtFind()->insert(what); // a line break cannot be typed into the field
        dialog->txtReplace()->clear();
        dialog->txtReplace()->insert(with);
        // A click toggles the box, so it is clicked only when it differs from what the row asks.
        if (dialog->chkMatchCase()->isChecked() != matchCase)
            QTest::mouseClick(dialog->chkMatchCase(), Qt::LeftButton);
        const quint64 changes = editor->changeCount();
        const SearchOutcome outcome =
            runAndWait([&] { QTest::mouseClick(dialog->cmdReplaceAll(), Qt::LeftButton); });
        QCOMPARE(outcome.replaced, matches);
        QVERIFY(!outcome.cancelled);
        QCOMPARE(editor->Text(), expected);
        // A removal and an insertion for each piece of the text, a piece being 4096
        // positions at the least, however slow the machine.
        const quint64 edits = editor->changeCount() - changes;
        // The text of the first row is 628890 positions long: 628890 / 4096 is 153, so at most 2 *
        // 154 = 308 edits may stand for its 20000 matches.
        QVERIFY2(edits <= 2 * quint64(text.size() / 4096 + 1) && edits < quint64(matches),
                 qPrintable(QString::number(edits)));
        QVERIFY(!editor->editsLocked());
        QVERIFY(!QGuiApplication::overrideCursor());
        // The last new text is selected.
        QCOMPARE(editor->SelText(), with.isEmpty() ? QString() : with);

        // Every new character in its class colour.
        const QString replaced = editor->Text();
        // With an empty new text there is nothing to look at, and starting at -1 skips the loop;
        // indexOf would otherwise find the empty string at the same place for ever.
        for (int at = with.isEmpty() ? -1 : int(replaced.indexOf(with)); at >= 0;
             at = int(replaced.indexOf(with, at + int(with.size())))) {
            // A character beyond the 16-bit range, such as the emoji in one of the rows, takes two
            // QChars; only the first of them is asked for its colour.
            for (int i = 0; i < int(with.size()); ++i)
                if (!with.at(i).isLowSurrogate()) // no position of its own
                    QVERIFY2(editor->colourAt(at + i) == classColour(with.at(i)),
                             qPrintable(QStringLiteral("character %1 of the new text at %2").arg(i).arg(at)));
        }

        // The dialog must be out of the way and the focus back in the editor, or Ctrl+Z would not
        // reach the text.
        dialog->hide();
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(editor->Text(), text);
        // The text may be right while the looks are still being restored, so the work must end
        // before the runs are compared.
        QTRY_VERIFY(!LongWork::runningOn(editor));
        QVERIFY(!editor->editsLocked());
        const FormatRuns after = editor->runs(0, int(text.size()));
        // Checked first, as the loop indexes both lists with the same i.
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i)
            QVERIFY2(after[i].text == before[i].text && after[i].format == before[i].format,
                     qPrintable(QStringLiteral("run %1").arg(i)));

        // Redo brings all of it back the same way. An undo stopped before its end leaves
        // the text as it was before the key; the next one takes all of it back.
        QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
        QTRY_COMPARE(editor->Text(), replaced);
        QTRY_VERIFY(!LongWork::runningOn(editor));
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(); // the long work starts; no step of it yet
        LongWork *undoing = LongWork::runningOn(editor);
        // The undo must still be under way here: if it had already ended, there would be nothing
        // to cancel.
        QVERIFY(undoing);
        undoing->cancel();
        QCOMPARE(editor->Text(), replaced);
        QVERIFY(!editor->editsLocked());
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(editor->Text(), text);
        QTRY_VERIFY(!LongWork::runningOn(editor));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Text in more colours than the editor has styles (each letter its own colour): the
    // letters between the matches keep theirs, the new text takes its classes'.
    void replaceAllAmongMoreColoursThanStyles()
    {
        constexpr int kLetters = 1200;
        RichTextBox *editor = openText(QString());
        FormatRuns runs;
        QString text;
        for (int i = 0; i < kLetters; ++i) {
            FormatRun run;
            run.text = i % 7 == 3 ? QStringLiteral("x") : QStringLiteral("m");
            // The multiplication is unsigned because it passes 32 bits from i = 415 on and has to
            // wrap around; the mask keeps the result within 24 bits.
            run.format.colour = ColourValue((quint32(i) * 0x9E3779u) & 0xfefefeu);
            runs.append(run);
            text += run.text;
        }
        editor->insertRuns(runs);
        QCOMPARE(editor->Text(), text);
        setRequest(QStringLiteral("x"), QStringLiteral("(y"), true, false, true, true);
        const SearchOutcome outcome = runAndWait([this] { m_frame->findCommands().replaceAll(); });
        QCOMPARE(outcome.replaced, int(text.count(QLatin1Char('x'))));
        QString expected = text;
        expected.replace(QStringLiteral("x"), QStringLiteral("(y"));
        QCOMPARE(editor->Text(), expected);
        // i counts the old letters, at the new positions. Each replaced letter takes two, so after
        // the match at 3 the letter with i = 4 is found at 5.
        for (int i = 0, at = 0; i < kLetters; ++i) {
            if (runs[i].text == QLatin1String("x")) {
                QCOMPARE(editor->colourAt(at), classColour(QLatin1Char('(')));
                QCOMPARE(editor->colourAt(at + 1), classColour(QLatin1Char('y')));
                at += 2;
            } else {
                QVERIFY2(editor->colourAt(at) == runs[i].format.colour, qPrintable(QString::number(i)));
                ++at;
            }
        }
        editor->undo();
        QTRY_COMPARE(editor->Text(), text);
    }

    void escStopsALongSearch_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addRow("find") << false;
        QTest::addRow("replace all") << true;
    }

    void escStopsALongSearch()
    {
        QFETCH(bool, all);
        // The filler has no space, so the only match stands at the very end, at 8389000. The
        // search has to pass over more than 8 million characters first, which keeps it running
        // until the Esc.
        RichTextBox *editor = openText(manyLines(8 << 20, QLatin1Char('y')) + QStringLiteral(" y"));
        setRequest(QStringLiteral(" y"), QStringLiteral("z"), false, false, true, false);
        m_frame->show();
        frmFind *dialog = m_frame->findCommands().dialog();
        dialog->show();
        QSignalSpy spy(&m_frame->findCommands(), &FindCommands::searchFinished);
        FindCommands &commands = m_frame->findCommands();
        if (all)
            commands.replaceAll();
        else
            commands.FindNext();
        QVERIFY(commands.run() && commands.run()->isRunning());
        QVERIFY(QGuiApplication::overrideCursor());
        QVERIFY(dialog->cmdStop()->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The search has to end within the key press itself, as the test does not wait between the
        // Esc and this check.
        QCOMPARE(spy.size(), 1);
        QVERIFY(spy.first().first().value<SearchOutcome>().cancelled);
        QVERIFY(dialog->isVisible()); // the Esc went to the search, not to the dialog
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!editor->editsLocked());
        // The count is 0 because the one match is at the end, which the search has not reached.
        QCOMPARE(statusText(), all ? QStringLiteral("Stopped after replacing 0 occurrences.")
                                   : QStringLiteral("Search stopped."));
        QVERIFY(!dialog->cmdStop()->isEnabled());
    }

    void closingTheDocumentStopsTheSearch()
    {
        openText(manyLines(8 << 20, QLatin1Char('y')));
        setRequest(QStringLiteral("z"), QStringLiteral("q"), false, false, true, true);
        QSignalSpy spy(&m_frame->findCommands(), &FindCommands::searchFinished);
        m_frame->findCommands().replaceAll();
        // Deletes the document from under the running search, which must let go of the editor and
        // still report its end.
        delete m_frame->ActiveForm();
        // wait counts only signals that arrive while it waits, so the end has to be reported from
        // the event loop and not from within the delete.
        QVERIFY(spy.wait(5000));
        QVERIFY(spy.first().first().value<SearchOutcome>().cancelled);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void findNextWithoutASearchOpensTheDialog()
    {
        openText(QStringLiteral("abc"));
        m_frame->show();
        // The find field is still empty, so there is nothing to look for: the dialog comes up in
        // its find form and no run is made.
        m_frame->findCommands().FindNext();
        QVERIFY(m_frame->findCommands().dialog()->isVisible());
        QVERIFY(!m_frame->findCommands().dialog()->isReplaceMode());
        QVERIFY(!m_frame->findCommands().run());
    }

    void theSelectionIsOffered()
    {
        RichTextBox *editor = openText(QStringLiteral("one two\r\nthree"));
        editor->setSelStart(4);
        editor->setSelLength(3);
        m_frame->findCommands().Replace();
        frmFind *dialog = m_frame->findCommands().dialog();
        QCOMPARE(dialog->txtFind()->text(), QStringLiteral("two"));
        QVERIFY(dialog->isReplaceMode());
        // isVisibleTo asks whether the field would show if the dialog did, so neither window has
        // to be on screen.
        QVERIFY(dialog->txtReplace()->isVisibleTo(dialog));
        // A selection over a line break is not.
        editor->setSelStart(4);
        // The 7 characters from 4 on are "two", CR, LF and "th", so the find field keeps the "two"
        // it had.
        editor->setSelLength(7);
        m_frame->findCommands().Find();
        QCOMPARE(dialog->txtFind()->text(), QStringLiteral("two"));
        QVERIFY(!dialog->txtReplace()->isVisibleTo(dialog));
    }

    void shortcutsFromTheEditor()
    {
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        RichTextBox *editor = openText(QStringLiteral("one two one"));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
        frmFind *dialog = m_frame->findCommands().dialog();
        QVERIFY(dialog->isVisible());
        dialog->txtFind()->setText(QStringLiteral("one"));
        dialog->hide();
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        // Just past the start of the first "one", so that F3 has to go on to the one at 8.
        editor->setSelStart(1);
        QSignalSpy spy(&m_frame->findCommands(), &FindCommands::searchFinished);
        QTest::keyClick(editor, Qt::Key_F3);
        QVERIFY(spy.wait(5000));
        QCOMPARE(editor->SelStart(), 8);
        QCOMPARE(editor->Text(), QStringLiteral("one two one")); // no key reached the text
        QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(dialog->isVisible() && dialog->isReplaceMode());
        QCOMPARE(editor->Text(), QStringLiteral("one two one"));
    }

    void goToLine_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("line"); // where the insertion point ends up
        QTest::addColumn<int>("position");
        QTest::newRow("a line") << 3 << 3 << 10;
        QTest::newRow("the last") << 4 << 4 << 17;
        // An answer of 0 stands for a cancelled question and leaves the insertion point at 1,
        // where the test put it.
        QTest::newRow("cancelled") << 0 << 1 << 1;
    }

    void goToLine()
    {
        QFETCH(int, answer);
        QFETCH(int, line);
        QFETCH(int, position);
        RichTextBox *editor = openText(QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
        editor->setSelStart(1);
        int askedCurrent = 0, askedCount = 0;
        // Takes the place of the question to the user, so that no modal window opens. It keeps
        // references to this function's locals and must not be called after it returns.
        m_frame->findCommands().setLineAsker([&](QWidget *, int current, int count) {
            askedCurrent = current;
            askedCount = count;
            return answer;
        });
        m_frame->findCommands().GoToLine();
        QCOMPARE(askedCurrent, 1);
        QCOMPARE(askedCount, 4);
        QCOMPARE(LineJump::currentLine(*editor), line);
        QCOMPARE(editor->SelStart(), position);
        QCOMPARE(editor->SelLength(), 0);
    }

    void withoutADocumentNothingHappens()
    {
        FindCommands &commands = m_frame->findCommands();
        bool asked = false;
        commands.setLineAsker([&](QWidget *, int, int) {
            asked = true;
            return 1;
        });
        commands.Find();
        commands.FindNext();
        commands.GoToLine();
        commands.replaceAll();
        QVERIFY(!commands.dialog()->isVisible());
        QVERIFY(!commands.run());
        QVERIFY(!asked);
        // Without a document not even a "Cannot find" note is written; the panel keeps its first
        // text.
        QCOMPARE(statusText(), QStringLiteral("Status"));
    }
};

QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
