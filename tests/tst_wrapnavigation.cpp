// SPDX-License-Identifier: GPL-3.0-or-later
// Caret keys while Scintilla still wraps lines in idle time: they answer without laying
// out the waiting lines, and each move the editor makes itself lands where Scintilla's own
// command puts the caret on a wrapped document.
#include "EditorProbe.h"
#include "KeyInput.h"
#include "TestFiles.h"
#include "editor/PendingWrapNavigation.h"
#include "editor/RichTextBox.h"
#include "editor/ScintillaCalls.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using B = QsciScintillaBase;

// Lines of many lengths (empty, short, several rows long), with letters beyond ASCII.
QString wrappedText()
{
    QStringList lines;
    for (int i = 0; i < 120; ++i) {
        QString line;
        const int words = (i * 37) % 61;
        for (int w = 0; w < words; ++w)
            line += (w % 7 == 3 ? QStringLiteral("caf\u00e9 ")
                                : QStringLiteral("word%1 ").arg(w * i % 97));
        if (i % 11 == 5)
            line.clear();
        lines << line;
    }
    // Then lines for the word and paragraph moves: punctuation, runs of blanks and tabs,
    // lines of blanks alone, letters beyond ASCII and emoji (a skin tone too), other
    // Unicode spaces, and one long line of all of them that wraps.
    const QString mixed = QStringLiteral("if (a.b->c[12] == 42) { call(x, y); } // done!! ~~ ");
    lines << mixed << QStringLiteral("   \t  ")
          << QStringLiteral("na\u00efve caf\u00e9 \u2014 \u201cquoted\u201d "
                            "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac "
                            "\u0440\u0443\u0441\u0441\u043a\u0438\u0439 "
                            "\u65e5\u672c\u8a9e\u30c6\u30ad\u30b9\u30c8.")
          << QStringLiteral(
                 "emoji \U0001F600\U0001F600 next \U0001F44D\U0001F3FD done \U0001F389! end")
          << QString() << QStringLiteral("tabs\tand\t\tspaces    between   words  ")
          << QStringLiteral(
                 "non\u00a0breaking\u3000space\u2028 ____under_score__ 123.456e7 x+=y--;")
          << QStringLiteral("\t") << QString()
          << (mixed + QStringLiteral("\U0001F600 caf\u00e9, ")).repeated(6)
          << QStringLiteral("last line, no break after it...");
    return lines.join(QStringLiteral("\r\n"));
}

// The text laid out to the end.
void settleWrapped(RichTextBox &editor, const QString &text)
{
    EditorView &view = EditorProbe::view(editor);
    editor.setPlainContent(text);
    // Scintilla's own caret command wraps every waiting line first. Its first pass may show
    // or hide a scroll bar, which changes the width and so the wrap: go round until the
    // layout no longer changes, so both ways of moving start from the same one.
    int rows = -1;
    for (int pass = 0; pass < 20; ++pass) {
        view.SendScintilla(B::SCI_DOCUMENTEND);
        view.SendScintilla(B::SCI_DOCUMENTSTART);
        QTest::qWait(20);
        const int now = int(view.SendScintilla(B::SCI_VISIBLEFROMDOCLINE, sci::lineCount(view)));
        if (now == rows)
            break;
        rows = now;
    }
}

// A shown editor small enough that most lines wrap, laid out to the end.
void showWrapped(RichTextBox &editor, const QString &text)
{
    editor.resize(420, 300);
    editor.setRightMargin(editor.widthTwips()); // wrapped at the editor's width
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    settleWrapped(editor, text);
}

struct State
{
    int anchor, caret, top;
    QString text;
    bool operator==(const State &) const = default;
};

State stateOf(const RichTextBox &editor)
{
    EditorView &view = EditorProbe::view(editor);
    return {sci::anchor(view), sci::currentPos(view), sci::firstVisibleLine(view), editor.Text()};
}

// A move both ways: Scintilla's command, and the editor's own (Ctrl+Z is Scintilla's
// both ways: it shows that the own removals are undone in the same steps).
struct Move
{
    int command;
    std::function<void(PendingWrapNavigation &)> own;
};

const QMap<QString, Move> &moves()
{
    using N = PendingWrapNavigation;
    static const QMap<QString, Move> all = {
        {"Up", {B::SCI_LINEUP, [](N &n) { n.lineUpDown(-1, false); }}},
        {"Down", {B::SCI_LINEDOWN, [](N &n) { n.lineUpDown(1, false); }}},
        {"Shift+Up", {B::SCI_LINEUPEXTEND, [](N &n) { n.lineUpDown(-1, true); }}},
        {"Shift+Down", {B::SCI_LINEDOWNEXTEND, [](N &n) { n.lineUpDown(1, true); }}},
        {"PageUp", {B::SCI_PAGEUP, [](N &n) { n.page(-1, false); }}},
        {"PageDown", {B::SCI_PAGEDOWN, [](N &n) { n.page(1, false); }}},
        {"Shift+PageUp", {B::SCI_PAGEUPEXTEND, [](N &n) { n.page(-1, true); }}},
        {"Shift+PageDown", {B::SCI_PAGEDOWNEXTEND, [](N &n) { n.page(1, true); }}},
        {"Ctrl+Home", {B::SCI_DOCUMENTSTART, [](N &n) { n.documentEdge(-1, false); }}},
        {"Ctrl+End", {B::SCI_DOCUMENTEND, [](N &n) { n.documentEdge(1, false); }}},
        {"Shift+Ctrl+Home", {B::SCI_DOCUMENTSTARTEXTEND, [](N &n) { n.documentEdge(-1, true); }}},
        {"Shift+Ctrl+End", {B::SCI_DOCUMENTENDEXTEND, [](N &n) { n.documentEdge(1, true); }}},
        {"Left", {B::SCI_CHARLEFT, [](N &n) { n.charLeftRight(-1, false); }}},
        {"Right", {B::SCI_CHARRIGHT, [](N &n) { n.charLeftRight(1, false); }}},
        {"Shift+Left", {B::SCI_CHARLEFTEXTEND, [](N &n) { n.charLeftRight(-1, true); }}},
        {"Shift+Right", {B::SCI_CHARRIGHTEXTEND, [](N &n) { n.charLeftRight(1, true); }}},
        {"Home", {B::SCI_HOMEDISPLAY, [](N &n) { n.displayLineEdge(-1, false); }}},
        {"End", {B::SCI_LINEENDDISPLAY, [](N &n) { n.displayLineEdge(1, false); }}},
        {"Shift+Home", {B::SCI_HOMEDISPLAYEXTEND, [](N &n) { n.displayLineEdge(-1, true); }}},
        {"Shift+End", {B::SCI_LINEENDDISPLAYEXTEND, [](N &n) { n.displayLineEdge(1, true); }}},
        {"Ctrl+Left", {B::SCI_WORDLEFT, [](N &n) { n.word(-1, false); }}},
        {"Ctrl+Right", {B::SCI_WORDRIGHT, [](N &n) { n.word(1, false); }}},
        {"Shift+Ctrl+Left", {B::SCI_WORDLEFTEXTEND, [](N &n) { n.word(-1, true); }}},
        {"Shift+Ctrl+Right", {B::SCI_WORDRIGHTEXTEND, [](N &n) { n.word(1, true); }}},
        {"Ctrl+Up", {B::SCI_PARAUP, [](N &n) { n.paragraph(-1, false); }}},
        {"Ctrl+Down", {B::SCI_PARADOWN, [](N &n) { n.paragraph(1, false); }}},
        {"Shift+Ctrl+Up", {B::SCI_PARAUPEXTEND, [](N &n) { n.paragraph(-1, true); }}},
        {"Shift+Ctrl+Down", {B::SCI_PARADOWNEXTEND, [](N &n) { n.paragraph(1, true); }}},
        {"Ctrl+Backspace", {B::SCI_DELWORDLEFT, [](N &n) { n.deleteWord(-1, false); }}},
        {"Ctrl+Delete", {B::SCI_DELWORDRIGHT, [](N &n) { n.deleteWord(1, false); }}},
        {"Ctrl+Z", {B::SCI_UNDO, nullptr}},
    };
    return all;
}

// The byte at fraction of line's text, moved out of a character it would split.
int placeIn(const RichTextBox &editor, int line, double fraction)
{
    EditorView &view = EditorProbe::view(editor);
    const int start = sci::lineStart(view, line), end = sci::lineEnd(view, line);
    const int at = start + int((end - start) * fraction);
    return int(view.SendScintilla(B::SCI_POSITIONAFTER, at - 1 < start ? start - 1 : at - 1));
}

} // namespace

class WrapNavigationTest : public QObject
{
    Q_OBJECT

private slots:
    void ownMovesMatchScintillas_data();
    void ownMovesMatchScintillas();
    void paragraphMovesOverLoneLineBreaks();
    void keysAnswerWhileLinesWait_data();
    void keysAnswerWhileLinesWait();
    void textWithoutAKeyIsTypedWhileLinesWait();
    void movesWriteOnlyTheColoursShown();
    void endStaysInViewWhileLinesWrap_data();
    void endStaysInViewWhileLinesWrap();
};

void WrapNavigationTest::ownMovesMatchScintillas_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("selectBack"); // bytes selected before the caret at the start
    QTest::addColumn<QStringList>("keys");
    const auto keys = [](const char *list) { return QString::fromLatin1(list).split(' '); };
    QTest::newRow("Down keeps its column through short and empty lines")
        << 3 << 0.9 << 0 << keys("Down Down Down Down Down Down Down Down");
    QTest::newRow("Up through the rows of wrapped lines")
        << 40 << 0.7 << 0 << keys("Up Up Up Up Up Up Up Up Up Up");
    QTest::newRow("Up on the first row, Down on the last")
        << 0 << 0.2 << 0 << keys("Up Ctrl+End Down");
    QTest::newRow("Shift extends up and down, then a plain move collapses")
        << 20 << 0.5 << 0 << keys("Shift+Down Shift+Down Shift+Up Shift+Down Down");
    QTest::newRow("Page keys by the lines on screen")
        << 10 << 0.3 << 0 << keys("PageDown PageDown Down PageUp PageUp PageUp");
    QTest::newRow("Shift and the page keys")
        << 30 << 0.6 << 0 << keys("Shift+PageDown Shift+PageDown Shift+PageUp");
    QTest::newRow("Page Down near the end, Page Up near the start")
        << 115 << 0.5 << 0 << keys("PageDown PageDown Ctrl+Home Down PageUp");
    QTest::newRow("Ctrl+End and Ctrl+Home") << 50 << 0.5 << 0 << keys("Ctrl+End Up Ctrl+Home Down");
    QTest::newRow("Shift+Ctrl+End and Shift+Ctrl+Home from the middle")
        << 60 << 0.4 << 0 << keys("Shift+Ctrl+End Shift+Ctrl+Home Shift+Down");
    QTest::newRow("Left and Right across a line break")
        << 12 << 0.0 << 0 << keys("Left Left Right Right Right Shift+Left Shift+Left Down");
    QTest::newRow("Left and Right over letters beyond ASCII")
        << 3 << 0.06 << 0 << keys("Right Right Right Right Right Left Left Left Shift+Right");
    QTest::newRow("Left and Right collapse a selection")
        << 25 << 0.5 << 9 << keys("Left Shift+Right Right");
    QTest::newRow("Home and End of wrapped rows")
        << 40 << 0.3 << 0 << keys("End Home Down End End Up Home Shift+End Shift+Home");
    QTest::newRow("a plain Down from a selection moves from the caret")
        << 45 << 0.5 << 20 << keys("Down Up");
    // Word and paragraph moves (lines 120 on hold punctuation, blanks, emoji; see
    // wrappedText).
    const auto repeated = [](const char *key, int n) {
        return QStringList(n, QString::fromLatin1(key)).join(' ').toLatin1();
    };
    QTest::newRow("Ctrl+Right through punctuation and blanks, into the next lines")
        << 120 << 0.0 << 0 << keys(repeated("Ctrl+Right", 40).constData());
    QTest::newRow("Ctrl+Left back through them and the lines of blanks")
        << 126 << 0.3 << 0 << keys(repeated("Ctrl+Left", 40).constData());
    QTest::newRow("Ctrl+Right over letters beyond ASCII, emoji and Unicode blanks")
        << 122 << 0.0 << 0 << keys(repeated("Ctrl+Right", 30).constData());
    QTest::newRow("Ctrl+Left over emoji and a skin tone")
        << 123 << 1.0 << 0 << keys(repeated("Ctrl+Left", 12).constData());
    QTest::newRow("Ctrl+Right and Ctrl+Left through the long wrapped line")
        << 129 << 0.5 << 0
        << keys("Ctrl+Right Ctrl+Right Ctrl+Right Ctrl+Right Ctrl+Left Ctrl+Left Down Ctrl+Left");
    QTest::newRow("Ctrl+Right to the end, Ctrl+Left to the start")
        << 130 << 0.5 << 0
        << keys("Ctrl+Right Ctrl+Right Ctrl+Right Ctrl+Right Ctrl+Right Ctrl+Home Ctrl+Left "
                "Ctrl+Right");
    QTest::newRow("Shift+Ctrl+Right and Shift+Ctrl+Left extend, a plain move collapses")
        << 120 << 0.0 << 0
        << keys("Shift+Ctrl+Right Shift+Ctrl+Right Shift+Ctrl+Right Shift+Ctrl+Left Ctrl+Right");
    QTest::newRow("Shift+Ctrl+Left past the anchor, across a line break")
        << 122 << 0.1 << 0
        << keys("Shift+Ctrl+Right Shift+Ctrl+Left Shift+Ctrl+Left Shift+Ctrl+Left Shift+Up");
    QTest::newRow("a plain Ctrl+Left from a selection moves from the caret")
        << 125 << 0.5 << 7 << keys("Ctrl+Left Ctrl+Right");
    QTest::newRow("Ctrl+Down and Ctrl+Up by paragraphs, blank lines of spaces among them")
        << 100 << 0.4 << 0
        << keys(repeated("Ctrl+Down", 8).append(" Ctrl+Up Ctrl+Up Ctrl+Up").constData());
    QTest::newRow("Ctrl+Down to the end of the text, Ctrl+Up to the start")
        << 125 << 0.5 << 0
        << keys("Ctrl+Down Ctrl+Down Ctrl+Down Ctrl+Down Ctrl+Home Ctrl+Up Ctrl+Down");
    QTest::newRow("Ctrl+Up and Ctrl+Down from lines of blanks, blank lines in a row")
        << 128 << 0.0 << 0
        << keys("Ctrl+Up Ctrl+Up Ctrl+Down Ctrl+Down Ctrl+Up Ctrl+Down Ctrl+Down");
    QTest::newRow("Ctrl+Down from an empty line, Ctrl+Up from the first line")
        << 124 << 0.0 << 0 << keys("Ctrl+Down Ctrl+Up Ctrl+Up Ctrl+Home Ctrl+Up Ctrl+Down");
    QTest::newRow("Shift+Ctrl+Down and Shift+Ctrl+Up extend, a plain move collapses")
        << 40 << 0.6 << 0
        << keys("Shift+Ctrl+Down Shift+Ctrl+Down Shift+Ctrl+Up Shift+Ctrl+Up Shift+Ctrl+Up "
                "Ctrl+Down");
    QTest::newRow("Up and Down after a paragraph move keep the column of before")
        << 20 << 0.8 << 0 << keys("Down Ctrl+Down Down Down Ctrl+Up Up Ctrl+Right Down");
    QTest::newRow("Ctrl+Backspace through punctuation, blanks and a line break, then undone")
        << 121 << 0.0 << 0
        << keys(repeated("Ctrl+Backspace", 16).append(" Ctrl+Z Ctrl+Z Ctrl+Backspace").constData());
    QTest::newRow("Ctrl+Backspace over emoji and letters beyond ASCII, then undone")
        << 123 << 1.0 << 0
        << keys(repeated("Ctrl+Backspace", 10).append(" Ctrl+Z Ctrl+Z Ctrl+Z").constData());
    QTest::newRow("Ctrl+Delete through blanks, line breaks and emoji, then undone")
        << 122 << 0.5 << 0
        << keys(
               repeated("Ctrl+Delete", 16).append(" Ctrl+Z Ctrl+Z Ctrl+Z Ctrl+Delete").constData());
    QTest::newRow("Ctrl+Backspace and Ctrl+Delete with a selection")
        << 125 << 0.6 << 9
        << keys("Ctrl+Backspace Shift+Ctrl+Left Ctrl+Delete Shift+Ctrl+Right Shift+Ctrl+Right "
                "Ctrl+Delete Ctrl+Z");
    QTest::newRow("Ctrl+Backspace at the start, Ctrl+Delete at the end")
        << 0 << 0.0 << 0 << keys("Ctrl+Backspace Ctrl+End Ctrl+Delete Ctrl+Backspace Ctrl+Z");
    QTest::newRow("Ctrl+Delete in the long wrapped line, then Up and Down")
        << 129 << 0.3 << 0 << keys("Ctrl+Delete Ctrl+Delete Down Ctrl+Backspace Up Ctrl+Z Down");
}

void WrapNavigationTest::ownMovesMatchScintillas()
{
    QFETCH(int, line);
    QFETCH(double, fraction);
    QFETCH(int, selectBack);
    QFETCH(QStringList, keys);
    RichTextBox editor;
    EditorView &view = EditorProbe::view(editor);
    showWrapped(editor, wrappedText());
    const int caret = placeIn(editor, line, fraction);
    const int anchor = int(view.SendScintilla(B::SCI_POSITIONRELATIVE, caret, long(-selectBack)));
    const auto start = [&] {
        view.SendScintilla(B::SCI_SETSEL, anchor, long(caret));
        view.SendScintilla(B::SCI_CHOOSECARETX);
        sci::setFirstVisibleLine(
            view, std::max(0, int(view.SendScintilla(B::SCI_VISIBLEFROMDOCLINE, line)) - 3));
    };
    // An edit changes the rows of its line: Scintilla's command wraps it again before it
    // scrolls, the editor's own move once it is drawn (it keeps the caret in view over the
    // paints that follow). Either way, what counts is where the view stands once drawn.
    const auto drawnAfterEdit = [&](const QString &key) {
        if (key.contains(QLatin1String("Backspace")) || key.contains(QLatin1String("Delete")) ||
            key == QLatin1String("Ctrl+Z")) {
            for (int i = 0; i < 3; ++i) {
                view.viewport()->update();
                QCoreApplication::processEvents();
            }
        }
    };
    start();
    std::vector<State> scintillas;
    for (const QString &key : keys) {
        QVERIFY2(moves().contains(key), qPrintable(key));
        view.SendScintilla(moves()[key].command);
        drawnAfterEdit(key);
        scintillas.push_back(stateOf(editor));
    }
    // The same text, history and layout again, should Scintilla's keys have changed it.
    settleWrapped(editor, wrappedText());
    start();
    PendingWrapNavigation own(view);
    for (size_t i = 0; i < size_t(keys.size()); ++i) {
        const Move &move = moves()[keys[int(i)]];
        if (move.own)
            move.own(own);
        else
            view.SendScintilla(move.command);
        drawnAfterEdit(keys[int(i)]);
        const State s = stateOf(editor), expected = scintillas[i];
        QVERIFY2(
            s == expected,
            qPrintable(QStringLiteral(
                           "after %1 (key %2): anchor %3 caret %4 top %5 length %6, Scintilla's "
                           "%7 %8 %9 %10")
                           .arg(keys.mid(0, int(i) + 1).join(' '))
                           .arg(i + 1)
                           .arg(s.anchor)
                           .arg(s.caret)
                           .arg(s.top)
                           .arg(s.text.size())
                           .arg(expected.anchor)
                           .arg(expected.caret)
                           .arg(expected.top)
                           .arg(expected.text.size())));
    }
}

// A lone CR or LF is a line break to Scintilla too (text that came in without being made
// CR LF): paragraph moves over such lines land where Scintilla's do.
void WrapNavigationTest::paragraphMovesOverLoneLineBreaks()
{
    RichTextBox editor;
    EditorView &view = EditorProbe::view(editor);
    showWrapped(editor, QString());
    const QByteArray text = "first\rtext\r  \t\r\nsecond\nline\n \nthird\r\r\nfourth \r"
                            "x\r\n\t\rfifth\n";
    view.SendScintilla(B::SCI_SETTEXT, 0UL, text.constData());
    PendingWrapNavigation own(view);
    for (int start = 0; start <= text.size(); ++start) {
        if (sci::positionAfter(view, start - 1) != start && start > 0)
            continue; // inside a CR LF
        for (const auto &[command, direction] :
             {std::pair{int(B::SCI_PARAUP), -1}, std::pair{int(B::SCI_PARADOWN), 1}}) {
            sci::setSelectionAsIs(view, start, start);
            view.SendScintilla(command);
            const int scintillas = sci::currentPos(view);
            sci::setSelectionAsIs(view, start, start);
            own.paragraph(direction, false);
            QVERIFY2(sci::currentPos(view) == scintillas,
                     qPrintable(QStringLiteral("from %1, direction %2: %3, Scintilla's %4")
                                    .arg(start)
                                    .arg(direction)
                                    .arg(sci::currentPos(view))
                                    .arg(scintillas)));
        }
    }
}

void WrapNavigationTest::keysAnswerWhileLinesWait_data()
{
    QTest::addColumn<bool>("resized"); // the width changed once all was laid out
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<int>("anchorLine"); // -1: the last line
    QTest::addColumn<int>("caretLine");
    const QKeyCombination ctrlEnd = Qt::ControlModifier | Qt::Key_End;
    const QKeyCombination ctrlHome = Qt::ControlModifier | Qt::Key_Home;
    const QKeyCombination shiftCtrlEnd = Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_End;
    QTest::newRow("Ctrl+End after Open") << false << QList<QKeyCombination>{ctrlEnd} << -1 << -1;
    QTest::newRow("Ctrl+End, Up, Ctrl+Home after Open")
        << false << QList<QKeyCombination>{ctrlEnd, Qt::Key_Up, ctrlHome} << 0 << 0;
    QTest::newRow("Shift+Ctrl+End after Open")
        << false << QList<QKeyCombination>{shiftCtrlEnd} << 0 << -1;
    QTest::newRow("Down three times after Open")
        << false << QList<QKeyCombination>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 3 << 3;
    QTest::newRow("Up at the end after a width change")
        << true << QList<QKeyCombination>{Qt::Key_Up, Qt::Key_Up} << -1 << -1;
    QTest::newRow("Left, Home and Shift+End at the end after a width change")
        << true
        << QList<QKeyCombination>{Qt::Key_Left, Qt::Key_Home, Qt::ShiftModifier | Qt::Key_End} << -1
        << -1;
    const auto ctrl = [](Qt::Key key) { return Qt::ControlModifier | key; };
    const auto shiftCtrl = [](Qt::Key key) {
        return Qt::ShiftModifier | Qt::ControlModifier | key;
    };
    QTest::newRow("Ctrl+Delete, Ctrl+Right, Shift+Ctrl+Right, Shift+Ctrl+Down after Open")
        << false
        << QList<QKeyCombination>{ctrl(Qt::Key_Delete), ctrl(Qt::Key_Right),
                                  shiftCtrl(Qt::Key_Right), shiftCtrl(Qt::Key_Down)}
        << 0 << -1; // no blank line: the paragraph ends with the text
    QTest::newRow("Ctrl+End, Ctrl+Left, Shift+Ctrl+Left, Ctrl+Backspace, Ctrl+Up after Open")
        << false
        << QList<QKeyCombination>{ctrlEnd, ctrl(Qt::Key_Left), shiftCtrl(Qt::Key_Left),
                                  ctrl(Qt::Key_Backspace), ctrl(Qt::Key_Up)}
        << 0 << 0;
}

// A user's keys right after the first screen: the caret moves at once, and a line neither
// on screen nor reached by the idle wrap still waits (Scintilla's own commands would have
// laid out every line first).
void WrapNavigationTest::keysAnswerWhileLinesWait()
{
    QFETCH(bool, resized);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(int, anchorLine);
    QFETCH(int, caretLine);
    // A few short lines, then many that each wrap into two or three rows.
    QString text;
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("short line %1\r\n").arg(i);
    const QString longLine = QStringLiteral("word ").repeated(40);
    for (int i = 0; i < 40000; ++i)
        text += longLine + QString::number(i) + QStringLiteral("\r\n");
    text += longLine;
    RichTextBox editor;
    EditorView &view = EditorProbe::view(editor);
    editor.resize(1000, 600);
    editor.setRightMargin(editor.widthTwips());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.cs"));
    QVERIFY(testfiles::writeFile(path, text.toUtf8()));
    QVERIFY(editor.LoadFile(path));
    const int last = sci::lineCount(view) - 1;
    if (resized) {
        // Laid out to the end and shown there, then narrower: every line waits again.
        view.SendScintilla(B::SCI_DOCUMENTEND);
        QCoreApplication::processEvents();
        editor.resize(450, 600);
    }
    QCoreApplication::processEvents(); // the first screen
    const int middle = last / 2;
    // The rows Scintilla counts for a line now (SCI_WRAPCOUNT would lay it out).
    const auto rowsOf = [&](int line) {
        return int(view.SendScintilla(B::SCI_VISIBLEFROMDOCLINE, line + 1) -
                   view.SendScintilla(B::SCI_VISIBLEFROMDOCLINE, line));
    };
    const int rowsBefore = rowsOf(middle);
    QVERIFY(editor.wrapPending());

    for (const QKeyCombination key : keys)
        QTest::keyClick(&editor, key.key(), key.keyboardModifiers());

    const auto lineOf = [&](int expected) { return expected < 0 ? last + 1 + expected : expected; };
    QCOMPARE(sci::lineFromByte(view, sci::anchor(view)), lineOf(anchorLine));
    QCOMPARE(sci::lineFromByte(view, sci::currentPos(view)), lineOf(caretLine));
    QCOMPARE(rowsOf(middle), rowsBefore);
    // The line did wait: once wrapped it has another number of rows.
    view.SendScintilla(B::SCI_ENSUREVISIBLE, long(middle));
    QVERIFY(rowsOf(middle) != rowsBefore);
}

// Text that comes without a key (as from an input method) is typing, not a caret command,
// also while lines wait.
void WrapNavigationTest::textWithoutAKeyIsTypedWhileLinesWait()
{
    RichTextBox editor;
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setPlainContent(QStringLiteral("text\r\n").repeated(100));
    QVERIFY(editor.wrapPending());
    keyinput::typeText(&editor, QStringLiteral("x"));
    QVERIFY(editor.Text().startsWith(QStringLiteral("xtext")));
}

// Colours that wait after Open are written a slice at a time from the top; a Page key near
// the end writes those of the lines it shows, not all the text before them, and a
// paragraph move to the end those of the screen it ends on.
void WrapNavigationTest::movesWriteOnlyTheColoursShown()
{
    const QString line = QStringLiteral("word; other(words) ").repeated(6);
    QString text;
    for (int i = 0; i < 60000; ++i)
        text += line + QStringLiteral("\r\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.cs"));
    QVERIFY(testfiles::writeFile(path, text.toUtf8()));
    RichTextBox editor;
    EditorView &view = EditorProbe::view(editor);
    editor.resize(800, 600);
    editor.setRightMargin(editor.widthTwips());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.LoadFile(path));
    std::array<ColourValue, 256> colours{};
    colours[';'] = 0x0000ff;
    editor.recolourByByte(colours);
    QCoreApplication::processEvents(); // the first screen
    const int semicolon = sci::lineStart(view, sci::lineCount(view) / 2) + 4;
    QCOMPARE(char(view.SendScintilla(B::SCI_GETCHARAT, semicolon)), ';');
    const auto written = [&] { return sci::styleAt(view, semicolon) != 0; };
    QVERIFY(!written());

    // No blank line: Ctrl+Down goes from the top to the end of the text.
    QTest::keyClick(&editor, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(sci::currentPos(view), sci::length(view));
    QVERIFY(!written());
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
    for (const QKeyCombination key :
         {Qt::ControlModifier | Qt::Key_End, QKeyCombination(Qt::Key_PageUp),
          QKeyCombination(Qt::Key_PageUp)})
        QTest::keyClick(&editor, key.key(), key.keyboardModifiers());
    QVERIFY(!written());
    // Nor a larger window with the end on screen.
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    editor.resize(1000, 700);
    QVERIFY(!written());
    QTest::keyClick(&editor, Qt::Key_PageUp);
    // The lines now shown have their colours.
    const int shown = sci::lineStart(view, sci::firstShownLine(view) + 1) + 4;
    QCOMPARE(char(view.SendScintilla(B::SCI_GETCHARAT, shown)), ';');
    QVERIFY(sci::styleAt(view, shown) != 0);
    // The middle still gets its colour when it is read.
    QCOMPARE(editor.colourAt(semicolon), ColourValue(0x0000ff)); // ASCII: bytes are characters
}

void WrapNavigationTest::endStaysInViewWhileLinesWrap_data()
{
    QTest::addColumn<bool>("userScrolls"); // to the top, right after the insertion point is set
    QTest::newRow("left alone") << false;
    QTest::newRow("the user scrolls away") << true;
}

// Open leaves the insertion point after the last character. Only the lines on screen are
// wrapped then: as the wrap goes on, the view follows the insertion point, so that it
// stays on screen, unless the user has scrolled elsewhere meanwhile.
void WrapNavigationTest::endStaysInViewWhileLinesWrap()
{
    QFETCH(bool, userScrolls);
    // 300 lines of 150 characters: two or three rows each at this width.
    const QString line = QStringLiteral("alpha beta gamma delta epsilon ").repeated(5);
    QString text;
    for (int i = 0; i < 299; ++i)
        text += line + QStringLiteral("\r\n");
    text += QStringLiteral("last line");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.cs"));
    QVERIFY(testfiles::writeFile(path, text.toUtf8()));
    RichTextBox editor;
    EditorView &view = EditorProbe::view(editor);
    editor.resize(420, 300);
    editor.setRightMargin(editor.widthTwips());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.LoadFile(path));
    QVERIFY(editor.wrapPending());
    editor.moveToEnd();
    if (userScrolls)
        sci::setFirstVisibleLine(view, 0);
    const auto caretShown = [&] {
        const int y = sci::pointY(view, sci::currentPos(view));
        return y >= 0 && y + sci::textHeight(view, 0) <= view.viewport()->height();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!editor.wrapPending(), 20000);
    QTest::qWait(50);
    if (userScrolls) {
        QCOMPARE(sci::firstVisibleLine(view), 0);
        QVERIFY(!caretShown());
    } else {
        QVERIFY2(caretShown(), qPrintable(QStringLiteral("caret at y %1, view %2 high")
                                              .arg(sci::pointY(view, sci::currentPos(view)))
                                              .arg(view.viewport()->height())));
    }
}

QTEST_MAIN(WrapNavigationTest)
#include "tst_wrapnavigation.moc"
