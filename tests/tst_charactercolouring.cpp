// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-text colouring after a load, and the colour of each typed character.
#include "ClassColours.h"
#include "EditorTestFiles.h"
#include "KeyInput.h"
#include "colouring/CharacterColouring.h"
#include "colouring/ColourOf.h"
#include "colouring/GetColors.h"
#include "colouring/ParseColourNumber.h"
#include "editor/RichTextBox.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

namespace {

using classcolours::classColour;
using classcolours::classColoursOf;
using classcolours::classDump;
using classcolours::colourDump;
using classcolours::colourKeysAsTyped;
using classcolours::coloursOf;
using classcolours::kOther;
using keyinput::typeText;

// A distinct colour per class, written the ways colors.stg allows.
const QStringList kTable = {"free text", "&H000001&",         "&H000002&", "&H000003&", "&H000004&",
                            "&H000005&", "&H000006&",         "&H000007&", "&H000008&", "&H000009&",
                            "&H00000A&", "&H00000B&",         "&H00000C&", "&H00000D&", "&H00000E&",
                            "&H00000F&", "&HE0E0E0&  others", "more text", "&H302010&"};

// Shows editor, coloured as typed, types before as keys and then, unless selStart is -1,
// selects from selStart on.
void typeThenSelect(RichTextBox &editor, const QString &before, int selStart, int selLength)
{
    colourKeysAsTyped(editor);
    editor.show();
    typeText(&editor, before);
    if (selStart >= 0) {
        editor.setSelStart(selStart);
        editor.setSelLength(selLength);
    }
}

} // namespace

class TestCharacterColouring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetColors::fillFrom(kTable); }

    void classTable_data();
    void classTable();
    void wholeText_data();
    void wholeText();
    void emptyTextIsLeftAlone();
    void loadedFileIsColoured();
    void typedMatchesLoaded_data();
    void typedMatchesLoaded();
    void typingOverSelection();
    void enterGivesCrLfInOtherColour();
    void onlyInsertingKeysReachTheHandler_data();
    void onlyInsertingKeysReachTheHandler();
    void inputMethodCommits_data();
    void inputMethodCommits();
    void compositionInTypedColour_data();
    void compositionInTypedColour();
    void compositionDrawnInTypedColour();
};

void TestCharacterColouring::classTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("slot");
    const QString punctuation = "/;():{}[]=+-%$!";
    for (int i = 0; i < punctuation.size(); ++i)
        QTest::addRow("%c", punctuation[i].toLatin1())
            << int(punctuation[i].unicode()) << kTable[i + 1];
    QTest::newRow("letter") << int('a') << kTable[16];
    QTest::newRow("CR") << 13 << kTable[16];
    QTest::newRow("Ctrl+A") << 1 << kTable[16];
    QTest::newRow("accented") << 0xE9 << kTable[16];
    QTest::newRow("beyond 8 bits") << 0x20AC << kTable[16];
}

void TestCharacterColouring::classTable()
{
    QFETCH(int, code);
    QFETCH(QString, slot);
    QCOMPARE(ColourOf(quint16(code)), slot);
}

void TestCharacterColouring::wholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("every class") << "a/;():{}[]=+-%$!b";
    QTest::newRow("letter, two slashes, letter") << "x//y";
    QTest::newRow("runs of identical characters") << "((((;;;;aaaa!!";
    QTest::newRow("line breaks") << "a;\r\nb{\r\n\r\n}";
    QTest::newRow("ending in a line break") << "ab;\r\n";
    QTest::newRow("other characters") << "#include <x> caf\u00e9 \u20ac \u6f22";
    QTest::newRow("accented") << "caf\u00e9";
    QTest::newRow("beyond 16 bits") << "a\U0001F600";
    QTest::newRow("tabs and quotes") << "\tx = \"y\";";
}

// Every character in its class colour, and the insertion point left at the end: not the
// last character selected, where the first key typed would replace it (in a text ending in
// CR LF, the LF alone).
void TestCharacterColouring::wholeText()
{
    QFETCH(QString, text);
    RichTextBox editor;
    editor.setPlainContent(text);
    editor.setSelStart(1);
    colourWholeText(editor);
    QCOMPARE(editor.Text(), text);
    QCOMPARE(coloursOf(editor, text), classColoursOf(text));
    QCOMPARE(editor.SelLength(), 0);
    QCOMPARE(editor.SelStart(), text.size());
    QTest::keyClicks(&editor, QStringLiteral("X"));
    QCOMPARE(editor.Text(), text + QLatin1Char('X'));
}

void TestCharacterColouring::emptyTextIsLeftAlone()
{
    RichTextBox editor;
    colourWholeText(editor);
    QCOMPARE(editor.textLength(), 0);
    QCOMPARE(editor.SelStart(), 0);
    QCOMPARE(editor.SelLength(), 0);
}

void TestCharacterColouring::loadedFileIsColoured()
{
    // Bare LF and CR become CR LF on loading; both halves are in the other colour.
    RichTextBox editor;
    QString error;
    QVERIFY2(testfiles::loadBytes(editor, "a=1;\nb(2)\rc\r\n", &error), qPrintable(error));
    colourWholeText(editor);
    const QString expected = "a=1;\r\nb(2)\r\nc\r\n";
    QCOMPARE(editor.Text(), expected);
    QCOMPARE(colourDump(editor), classDump(expected));
}

void TestCharacterColouring::typedMatchesLoaded_data()
{
    QTest::addColumn<QChar>("character");
    for (QChar c : QStringLiteral("/;():{}[]=+-%$!a7 #<\u00e9"))
        QTest::addRow("%s", qPrintable(QString(c))) << c;
}

void TestCharacterColouring::typedMatchesLoaded()
{
    QFETCH(QChar, character);
    RichTextBox typed;
    connect(&typed, &RichTextBox::KeyPress, &typed,
            [&](quint16 code) { colourTypedKey(typed, code); });
    typed.show();
    typeText(&typed, QString("x") + character);

    RichTextBox loaded;
    loaded.setPlainContent(QString("x") + character);
    colourWholeText(loaded);

    QCOMPARE(typed.Text(), loaded.Text());
    QCOMPARE(typed.colourAt(1), loaded.colourAt(1));
    QCOMPARE(typed.colourAt(1), classColour(character));
    QCOMPARE(typed.colourAt(0), kOther);
}

void TestCharacterColouring::typingOverSelection()
{
    RichTextBox editor;
    colourKeysAsTyped(editor);
    editor.show();
    editor.setPlainContent("abcdef");
    colourWholeText(editor);
    editor.setSelStart(2);
    editor.setSelLength(3);
    QTest::keyClicks(&editor, "(");
    QCOMPARE(editor.Text(), QString("ab(f"));
    QCOMPARE(editor.colourAt(2), classColour('('));
    QCOMPARE(editor.colourAt(3), kOther);
}

void TestCharacterColouring::enterGivesCrLfInOtherColour()
{
    RichTextBox editor;
    QList<quint16> codes;
    colourKeysAsTyped(editor, &codes);
    editor.show();
    QTest::keyClicks(&editor, "(");
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, ")");
    QCOMPARE(editor.Text(), QString("(\r\n)"));
    QCOMPARE(codes, (QList<quint16>{'(', 13, ')'}));
    QCOMPARE(editor.colourAt(1), kOther);
    QCOMPARE(editor.colourAt(2), kOther);
    QCOMPARE(editor.colourAt(3), classColour(')'));
}

void TestCharacterColouring::onlyInsertingKeysReachTheHandler_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<quint16>>("codes");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << QList<quint16>{9};
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << QList<quint16>{13};
    QTest::newRow("a") << int(Qt::Key_A) << 0 << QList<quint16>{'a'};
    QTest::newRow("Shift+(") << int(Qt::Key_ParenLeft) << int(Qt::ShiftModifier)
                             << QList<quint16>{'('};
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << QList<quint16>{};
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << QList<quint16>{};
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << QList<quint16>{};
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << QList<quint16>{};
    QTest::newRow("Alt+B") << int(Qt::Key_B) << int(Qt::AltModifier) << QList<quint16>{};
}

void TestCharacterColouring::onlyInsertingKeysReachTheHandler()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<quint16>, codes);
    RichTextBox editor;
    QList<quint16> seen;
    connect(&editor, &RichTextBox::KeyPress, &editor, [&](quint16 c) { seen << c; });
    editor.show();
    QTest::keyClick(&editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(seen, codes);
}

void TestCharacterColouring::inputMethodCommits_data()
{
    QTest::addColumn<QString>("before"); // typed as keys first
    QTest::addColumn<int>("selStart");   // -1: the insertion point stays at the end
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("preedit"); // shown while composing, before the commit
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("text");
    // A dead key or the compose key gives one character; an input method may give several.
    QTest::newRow("dead-key quote after (") << "(" << -1 << 0 << ""
                                            << "\""
                                            << "(\"";
    QTest::newRow("composed u-umlaut after ;") << "a;" << -1 << 0 << ""
                                               << "\u00fc"
                                               << "a;\u00fc";
    QTest::newRow("dead-key tilde after =") << "=" << -1 << 0 << ""
                                            << "~"
                                            << "=~";
    QTest::newRow("a class character after a letter") << "x" << -1 << 0 << ""
                                                      << "("
                                                      << "x(";
    QTest::newRow("several at once") << "{" << -1 << 0 << ""
                                     << "a;(\u00e9)"
                                     << "{a;(\u00e9)";
    QTest::newRow("beyond 16 bits") << ";" << -1 << 0 << ""
                                    << "\U0001F600!"
                                    << ";\U0001F600!";
    QTest::newRow("after composing") << "(" << -1 << 0 << "^"
                                     << "\u00ea"
                                     << "(\u00ea";
    QTest::newRow("replacing a selection") << "ab;cd" << 1 << 3 << ""
                                           << "\u00e8]"
                                           << "a\u00e8]d";
    QTest::newRow("in the middle") << "(]" << 1 << 0 << ""
                                   << "\u00f1"
                                   << "(\u00f1]";
}

// What an input method commits is typed text: each character in the colour of its class,
// as when typed with a key or loaded.
void TestCharacterColouring::inputMethodCommits()
{
    QFETCH(QString, before);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(QString, text);
    RichTextBox editor;
    typeThenSelect(editor, before, selStart, selLength);
    if (!preedit.isEmpty()) {
        QInputMethodEvent composing(preedit, {});
        QApplication::sendEvent(&editor, &composing);
    }
    QInputMethodEvent committed;
    committed.setCommitString(commit);
    QApplication::sendEvent(&editor, &committed);

    QCOMPARE(editor.Text(), text);
    QCOMPARE(coloursOf(editor, text), classColoursOf(text));
    // The insertion point follows what was committed.
    const int after = (selStart >= 0 ? selStart : int(before.size())) + int(commit.size());
    QCOMPARE(editor.SelStart(), after);
    QCOMPARE(editor.SelLength(), 0);
}

void TestCharacterColouring::compositionInTypedColour_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selStart"); // -1: at the end, nothing selected
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QStringList>("preedits"); // the composition as it grows
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty document") << "" << -1 << 0 << QStringList{"n", "ni"} << "\u4f60"
                                    << "\u4f60";
    QTest::newRow("over the whole text")
        << ";(" << 0 << 2 << QStringList{"n", "ni", "nih"} << "\u4f60"
        << "\u4f60";
    QTest::newRow("over a selection at the start")
        << "ab;" << 0 << 2 << QStringList{"\u00b4"} << "\u00e9"
        << "\u00e9;";
    QTest::newRow("after a coloured character")
        << "x;" << -1 << 0 << QStringList{"k", "ka"} << "\u304b"
        << "x;\u304b";
    QTest::newRow("its first character's class") << "" << -1 << 0 << QStringList{"(", "(a"} << "(a"
                                                 << "(a";
    QTest::newRow("beyond 16 bits") << "" << -1 << 0 << QStringList{"\U0001F600"} << "\U0001F600"
                                    << "\U0001F600";
}

// A composition shows in the colour its first character would be typed in, from its first
// state to its last, and the commit then puts each character in its class colour.
void TestCharacterColouring::compositionInTypedColour()
{
    QFETCH(QString, before);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QStringList, preedits);
    QFETCH(QString, commit);
    QFETCH(QString, text);
    RichTextBox editor;
    typeThenSelect(editor, before, selStart, selLength);
    QString kept = before;
    if (selStart >= 0)
        kept.remove(selStart, selLength);
    const int at = selStart >= 0 ? selStart : int(before.size());
    for (const QString &preedit : preedits) {
        QInputMethodEvent composing(preedit, {});
        QApplication::sendEvent(&editor, &composing);
        QCOMPARE(editor.Text(), QString(kept).insert(at, preedit));
        const ColourValue expected = classColour(preedit.at(0));
        for (int i = 0; i < preedit.size(); ++i)
            if (!preedit.at(i).isLowSurrogate())
                QCOMPARE(QString::number(editor.colourAt(at + i), 16),
                         QString::number(expected, 16));
        // The text around it keeps its colours.
        for (int i = 0; i < at; ++i)
            QCOMPARE(editor.colourAt(i), classColour(kept.at(i)));
    }
    QInputMethodEvent committed;
    committed.setCommitString(commit);
    QApplication::sendEvent(&editor, &committed);
    QCOMPARE(editor.Text(), text);
    QCOMPARE(coloursOf(editor, text), classColoursOf(text));
    // Undo takes back what was committed, as it does typed text.
    editor.undo();
    QVERIFY(!editor.Text().contains(commit));
}

// What the user sees of a composition in an empty document on a dark background: its
// glyphs in the typed colour, none in the editor's plain black. (Offscreen, from a
// QInputMethodEvent: there is no input method to drive here.)
void TestCharacterColouring::compositionDrawnInTypedColour()
{
    RichTextBox editor;
    colourKeysAsTyped(editor);
    const ColourValue background = 0x302010; // R 0x10, G 0x20, B 0x30
    editor.setBackColor(background);
    editor.resize(300, 120);
    editor.setRightMargin(editor.widthTwips()); // wrapped at its edge, as in a document window
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QInputMethodEvent composing(QStringLiteral("nihao"), {});
    QApplication::sendEvent(&editor, &composing);

    const QImage shot = editor.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor typed(redOf(kOther), greenOf(kOther), blueOf(kOther));
    int typedPixels = 0, blackPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c == typed)
                ++typedPixels;
            // Darker than the background in every channel: only black text draws that.
            if (c.red() < 0x08 && c.green() < 0x10 && c.blue() < 0x18)
                ++blackPixels;
        }
    QVERIFY2(typedPixels >= 20, qPrintable(QString::number(typedPixels)));
    QCOMPARE(blackPixels, 0);
}

QTEST_MAIN(TestCharacterColouring)
#include "tst_charactercolouring.moc"
