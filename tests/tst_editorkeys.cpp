// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's keys are a rich-text box's: the keys it binds, what a key with Ctrl, Alt or
// Meta may do to the text, Tab over a selection, Insert for overtype, and characters
// beyond 16 bits typed from the keyboard.
#include "ClassColours.h"
#include "EditorProbe.h"
#include "KeyInput.h"
#include "colouring/CharacterColouring.h"
#include "colouring/GetColors.h"
#include "editor/KeyBindings.h"
#include "editor/RichTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

using namespace classcolours;
constexpr ColourValue kSemicolon = 0x000002;

const QString kText = QStringLiteral("one two;\r\nthree four;\r\nfive six");

// The keys that change text through a binding: deleting, Enter, Undo and Redo.
const QList<QKeyCombination> kTextKeys = {
    Qt::Key_Backspace,
    Qt::ShiftModifier | Qt::Key_Backspace,
    Qt::ControlModifier | Qt::Key_Backspace,
    Qt::Key_Delete,
    Qt::ControlModifier | Qt::Key_Delete,
    Qt::Key_Return,
    Qt::ShiftModifier | Qt::Key_Return,
    Qt::Key_Enter,
    Qt::ShiftModifier | Qt::Key_Enter,
    Qt::ControlModifier | Qt::Key_Z,
    Qt::ControlModifier | Qt::Key_Y,
};

// An editor holding kText with "two;\r\nthree" selected, coloured as when loaded, with
// an edit to undo and one to redo.
void prepare(RichTextBox &editor)
{
    editor.setPlainContent(kText);
    colourWholeText(editor);
    editor.setSelStart(0);
    QTest::keyClicks(&editor, "x");
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClicks(&editor, "y");
    QTest::keyClick(&editor, Qt::Key_Z,
                    Qt::ControlModifier); // the deleted "x" to undo, "y" to redo
    editor.setSelStart(4);
    editor.setSelLength(11);
}

// A key press with the text QTest would give it (a letter's is lower case).
void press(QWidget *widget, QKeyCombination key)
{
    const int k = key.key();
    QString text;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        text = QChar(k - Qt::Key_A + 'a');
    else if (k >= Qt::Key_Space && k <= Qt::Key_AsciiTilde)
        text = QChar(k);
    else if (k == Qt::Key_Tab || k == Qt::Key_Backtab)
        text = QStringLiteral("\t");
    else if (k == Qt::Key_Return || k == Qt::Key_Enter)
        text = QStringLiteral("\r");
    else if (k == Qt::Key_Backspace)
        text = QStringLiteral("\b");
    else if (k == Qt::Key_Escape)
        text = QStringLiteral("\x1b");
    else if (k == Qt::Key_Delete)
        text = QStringLiteral("\x7f");
    QTest::sendKeyEvent(QTest::Click, widget, key.key(), text, key.keyboardModifiers());
}

QList<ColourValue> colours(const RichTextBox &editor)
{
    QList<ColourValue> all;
    for (int i = 0; i < editor.textLength(); ++i)
        all << editor.colourAt(i);
    return all;
}

QString describe(QKeyCombination key)
{
    return QKeySequence(key).toString();
}

} // namespace

class TestEditorKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetColors::fillFrom(kTable); }

    // Every binding is tried on a real key press; one that changes the text must be a key
    // of the rich editor's.
    void onlyTheRichEditorsBindingsChangeText()
    {
        RichTextBox editor;
        editor.show();
        const std::vector<KeyBindings::Binding> bound =
            KeyBindings::current(EditorProbe::view(editor));
        QVERIFY(!bound.empty());
        QStringList strangers;
        for (const KeyBindings::Binding &binding : bound) {
            prepare(editor);
            const QString before = editor.Text();
            press(&editor, binding.key);
            if (editor.Text() != before && !kTextKeys.contains(binding.key))
                strangers << describe(binding.key);
        }
        QVERIFY2(strangers.isEmpty(),
                 qPrintable("bindings that change text: " + strangers.join(", ")));
        // And the rich editor's own text keys are all there (keypad Enter is Enter's).
        for (QKeyCombination key : kTextKeys) {
            if (key.key() == Qt::Key_Enter)
                continue;
            const bool present =
                std::any_of(bound.begin(), bound.end(),
                            [&](const KeyBindings::Binding &b) { return b.key == key; });
            QVERIFY2(present, qPrintable(describe(key)));
        }
    }

    // Beyond the bindings: no key with Ctrl, Alt or Meta (QScintilla's defaults Ctrl+U,
    // Ctrl+D, Ctrl+L, Ctrl+T, Ctrl+Shift+L, ..., Shift+Delete, Shift+Insert) changes the
    // text, its colours or the clipboard, unless it is one of the rich editor's keys.
    void noOtherKeyChangesTextColourOrClipboard_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl") << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift") << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Alt") << int(Qt::AltModifier);
        QTest::newRow("Alt+Shift") << int(Qt::AltModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Alt") << int(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("Meta") << int(Qt::MetaModifier);
        QTest::newRow("Shift") << int(Qt::ShiftModifier);
    }

    void noOtherKeyChangesTextColourOrClipboard()
    {
        QFETCH(int, modifiers);
        QList<Qt::Key> keys;
        for (int k = Qt::Key_Space; k <= Qt::Key_AsciiTilde; ++k)
            keys << Qt::Key(k);
        for (int k = Qt::Key_Escape; k <= Qt::Key_PageDown; ++k)
            keys << Qt::Key(k);
        for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
            keys << Qt::Key(k);
        keys << Qt::Key_Menu;
        const bool shiftOnly = modifiers == Qt::ShiftModifier;

        QApplication::clipboard()->setText(QStringLiteral("clipboard sentinel"));
        RichTextBox editor;
        editor.show();
        QStringList strangers;
        for (Qt::Key key : keys) {
            // Shift alone types letters and punctuation, which is typing, not a command.
            if (shiftOnly && key <= Qt::Key_AsciiTilde)
                continue;
            const QKeyCombination combination(Qt::KeyboardModifiers(modifiers), key);
            if (kTextKeys.contains(combination) ||
                (shiftOnly && (key == Qt::Key_Tab || key == Qt::Key_Backtab)))
                continue;
            prepare(editor);
            const QString before = editor.Text();
            const QList<ColourValue> coloursBefore = colours(editor);
            press(&editor, combination);
            if (editor.Text() != before || colours(editor) != coloursBefore)
                strangers << describe(combination);
        }
        QVERIFY2(strangers.isEmpty(),
                 qPrintable("keys that changed the text: " + strangers.join(", ")));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clipboard sentinel"));
    }

    // The rich editor's keys still do their work.
    void richEditorKeys_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        // From the selection "two;\r\nthree" in "one two;\r\nthree four;\r\nfive six".
        QTest::newRow("Backspace")
            << QKeyCombination(Qt::Key_Backspace) << "one  four;\r\nfive six" << 4 << 0;
        QTest::newRow("Enter") << QKeyCombination(Qt::Key_Return) << "one \r\n four;\r\nfive six"
                               << 6 << 0;
        QTest::newRow("Ctrl+A") << (Qt::ControlModifier | Qt::Key_A) << kText << 0
                                << int(kText.size());
        QTest::newRow("Ctrl+Home") << (Qt::ControlModifier | Qt::Key_Home) << kText << 0 << 0;
        QTest::newRow("Ctrl+Shift+End") << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_End)
                                        << kText << 4 << int(kText.size()) - 4;
        QTest::newRow("Ctrl+Right") << (Qt::ControlModifier | Qt::Key_Right) << kText << 16 << 0;
        QTest::newRow("Shift+Left") << (Qt::ShiftModifier | Qt::Key_Left) << kText << 4 << 10;
        QTest::newRow("Ctrl+Z") << (Qt::ControlModifier | Qt::Key_Z) << "x" + kText << 1 << 0;
        QTest::newRow("Ctrl+Y") << (Qt::ControlModifier | Qt::Key_Y) << "y" + kText << 1 << 0;
    }

    void richEditorKeys()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        RichTextBox editor;
        editor.show();
        prepare(editor);
        press(&editor, key);
        QCOMPARE(editor.Text(), text);
        QCOMPARE(editor.SelStart(), selStart);
        QCOMPARE(editor.SelLength(), selLength);
    }

    // Tab over lines is a typed character: it replaces the selection, in the class colour,
    // and the punctuation around it keeps its colour.
    void tabReplacesTheSelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab);
    }

    void tabReplacesTheSelection()
    {
        QFETCH(int, key);
        RichTextBox editor;
        colourKeysAsTyped(editor);
        editor.show();
        editor.setPlainContent(kText);
        colourWholeText(editor);
        editor.setSelStart(4);
        editor.setSelLength(11); // "two;\r\nthree", over two lines
        QTest::keyClick(&editor, Qt::Key(key),
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(editor.Text(), QStringLiteral("one \t four;\r\nfive six"));
        QCOMPARE(editor.SelStart(), 5);
        QCOMPARE(editor.colourAt(4), kOther);
        QCOMPARE(editor.colourAt(10), kSemicolon);
        QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.Text(), kText);
    }

    // Keys that insert nothing leave the colours of a selection alone.
    void keysThatInsertNothingKeepColours_data()
    {
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::newRow("Ctrl+A twice") << QList<QKeyCombination>{Qt::ControlModifier | Qt::Key_A,
                                                                Qt::ControlModifier | Qt::Key_A};
        QTest::newRow("Ctrl+S") << QList<QKeyCombination>{Qt::ControlModifier | Qt::Key_S};
        QTest::newRow("Ctrl+B") << QList<QKeyCombination>{Qt::ControlModifier | Qt::Key_B};
        QTest::newRow("Escape") << QList<QKeyCombination>{QKeyCombination(Qt::Key_Escape)};
        QTest::newRow("Shift+arrows") << QList<QKeyCombination>{Qt::ShiftModifier | Qt::Key_Right,
                                                                Qt::ShiftModifier | Qt::Key_Left};
    }

    void keysThatInsertNothingKeepColours()
    {
        QFETCH(QList<QKeyCombination>, keys);
        RichTextBox editor;
        colourKeysAsTyped(editor);
        editor.show();
        editor.setPlainContent(kText);
        colourWholeText(editor);
        editor.setSelStart(0);
        editor.setSelLength(int(kText.size()));
        const QList<ColourValue> before = colours(editor);
        QVERIFY(before.contains(kSemicolon));
        for (QKeyCombination key : keys)
            press(&editor, key);
        QCOMPARE(colours(editor), before);
        // The next character typed after the keys still takes its own class colour.
        editor.setSelStart(int(kText.size()));
        QTest::keyClicks(&editor, ";");
        QCOMPARE(editor.colourAt(int(kText.size())), kSemicolon);
    }

    // Insert switches to overtype and back, as in a rich-text box.
    void insertTogglesOvertype()
    {
        RichTextBox editor;
        editor.show();
        editor.setPlainContent(QStringLiteral("abcd"));
        editor.setSelStart(1);
        QTest::keyClick(&editor, Qt::Key_Insert);
        QTest::keyClicks(&editor, "XY");
        QCOMPARE(editor.Text(), QStringLiteral("aXYd"));
        QTest::keyClick(&editor, Qt::Key_Insert);
        QTest::keyClicks(&editor, "Z");
        QCOMPARE(editor.Text(), QStringLiteral("aXYZd"));
    }

    // A character beyond 16 bits arrives as one key press carrying two UTF-16 units.
    void emojiIsTyped_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("expected");
        const QString face = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("at the end") << "a;" << 0 << "a;" + face;
        QTest::newRow("over a selection") << "a;b" << 2 << face + "b";
    }

    void emojiIsTyped()
    {
        QFETCH(QString, start);
        QFETCH(int, selLength);
        QFETCH(QString, expected);
        RichTextBox editor;
        QList<quint16> codes;
        colourKeysAsTyped(editor, &codes);
        editor.show();
        editor.setPlainContent(start);
        colourWholeText(editor);
        editor.setSelStart(selLength ? 0 : int(start.size()));
        editor.setSelLength(selLength);
        const QString face = QString::fromUcs4(U"\U0001F600");
        keyinput::typeText(&editor, face);
        QCOMPARE(editor.Text(), expected);
        QCOMPARE(codes.size(), 1);
        const int at = int(expected.indexOf(face));
        QCOMPARE(editor.colourAt(at), kOther);
        QCOMPARE(editor.SelStart(), at + 2);
    }
};

QTEST_MAIN(TestEditorKeys)
#include "tst_editorkeys.moc"
