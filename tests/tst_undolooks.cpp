// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo bring text back as it looked: colour, font, size, bold, italic and
// underline of every character, through real key presses on a shown editor.
#include "ClassColours.h"
#include "EditorProbe.h"
#include "Fakes.h"
#include "KeyInput.h"
#include "TestFiles.h"
#include "colouring/CharacterColouring.h"
#include "colouring/GetColors.h"
#include "documents/frmDocument.h"
#include "editor/EditorSizes.h"
#include "editor/RichTextBox.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using namespace classcolours;
using keyinput::typeText;

// Every punctuation class between two letters.
const QString kLine = QStringLiteral("a/;():{}[]=+-%$!b");

QString looksFile()
{
    return QDir(qEnvironmentVariable("TINTPAD_FIXTURES")).filePath(QStringLiteral("rtf/looks.rtf"));
}

QString richMarkup()
{
    return QString::fromLatin1(testfiles::contentOf(looksFile()));
}

// Each character with its look, one entry each, so a difference names the character.
QStringList looksOf(const RichTextBox &editor)
{
    QStringList looks;
    const QString text = editor.Text();
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate())
            continue; // the second half of a character, which has no position of its own to read
        const CharFormat f = editor.formatAt(i);
        looks << QStringLiteral("%1 '%2' #%3 %4 %5pt%6%7%8")
                     .arg(i)
                     .arg(text.at(i).unicode() < 32
                              ? QStringLiteral("^%1").arg(text.at(i).unicode())
                              : QString(text.at(i)))
                     .arg(f.colour, 6, 16, QLatin1Char('0'))
                     .arg(f.font)
                     .arg(f.pointSize)
                     .arg(f.bold ? " bold" : "")
                     .arg(f.italic ? " italic" : "")
                     .arg(f.underline ? " underline" : "");
    }
    return looks;
}

void pressKey(QWidget *widget, const QString &chord)
{
    const QKeyCombination key = QKeySequence(chord)[0];
    QTest::keyClick(widget, key.key(), key.keyboardModifiers());
}

// Steps: "<Ctrl+Z>" is a key chord, anything else text typed a character at a time.
void play(QWidget *widget, const QStringList &steps)
{
    for (const QString &step : steps) {
        if (step.size() > 2 && step.startsWith(u'<') && step.endsWith(u'>'))
            pressKey(widget, step.mid(1, step.size() - 2));
        else
            typeText(widget, step);
    }
}

QStringList times(int count, const QString &step)
{
    return QStringList(count, step);
}

void pressTimes(QWidget *widget, int count, const QString &chord)
{
    for (int i = 0; i < count; ++i)
        pressKey(widget, chord);
}

// Drags and drops as Qt does.
class Box : public RichTextBox
{
public:
    std::unique_ptr<QMimeData> dragData() const { return EditorProbe::dragData(*this); }

    // Drops at position (ASCII texts: characters are bytes).
    bool drop(const QMimeData &data, int position, Qt::DropAction action)
    {
        QDropEvent event(EditorProbe::pointOf(*this, position), Qt::CopyAction | Qt::MoveAction,
                         &data, Qt::LeftButton, Qt::NoModifier);
        event.setDropAction(action);
        EditorProbe::drop(*this, &event);
        return event.isAccepted();
    }
};

// A box coloured as the program colours typed text, shown and with the focus.
void prepare(Box &box)
{
    QObject::connect(&box, &RichTextBox::KeyPress, &box,
                     [&box](quint16 code) { colourTypedKey(box, code); });
    box.resize(600, 300);
    box.show();
}

// Undo and redo of steps undo steps, each checked against the looks before and after.
void checkUndoRedo(QWidget *keys, const RichTextBox &editor, const QStringList &before,
                   const QStringList &after, int steps)
{
    pressTimes(keys, steps, QStringLiteral("Ctrl+Z"));
    QCOMPARE(looksOf(editor), before);
    pressTimes(keys, steps, QStringLiteral("Ctrl+Y"));
    QCOMPARE(looksOf(editor), after);
    pressTimes(keys, steps, QStringLiteral("Ctrl+Z"));
    QCOMPARE(looksOf(editor), before);
}

} // namespace

class TestUndoLooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void editsInTheFrame_data();
    void editsInTheFrame();
    void dropsAndMarkup_data();
    void dropsAndMarkup();
    void dropFromAnotherDocument();
    void deferredStylesAfterAPlainLoad();
    void hugeDeletion();
    void typingKeepsNothing();
    void contextMenu();

private:
    Fakes m_fakes;
    std::unique_ptr<frmMain> m_frame;
    RichTextBox *m_editor = nullptr;
};

void TestUndoLooks::initTestCase()
{
    GetColors::fillFrom(kTable);
}

void TestUndoLooks::init()
{
    m_frame = std::make_unique<frmMain>(m_fakes.factory());
    m_frame->resize(900, 600);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    m_editor = m_frame->CreateDocumentWindow()->rtfText();
    m_editor->setFocus();
    QTRY_VERIFY(m_editor->hasFocus());
}

void TestUndoLooks::cleanup()
{
    m_editor = nullptr;
    m_frame.reset();
}

void TestUndoLooks::editsInTheFrame_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("edit");
    QTest::addColumn<int>("steps");           // undo steps the edit makes
    QTest::addColumn<bool>("plainClipboard"); // else the clipboard holds styled markup
    const QString l = QStringLiteral("<Shift+Left>");
    const QString r = QStringLiteral("<Shift+Right>");
    const QStringList threeBack = times(3, l);
    const QString paste = QStringLiteral("<Ctrl+V>");

    QTest::newRow("cut the whole line")
        << QStringList{kLine, "<Ctrl+A>"} << QStringList{"<Ctrl+X>"} << 1 << false;
    QTest::newRow("Delete over the last three")
        << QStringList{kLine} + threeBack << QStringList{"<Delete>"} << 1 << false;
    QTest::newRow("Backspace over the last three")
        << QStringList{kLine} + threeBack << QStringList{"<Backspace>"} << 1 << false;
    QTest::newRow("Backspaces, one step")
        << QStringList{kLine} << times(6, "<Backspace>") << 1 << false;
    QTest::newRow("Deletes, one step")
        << QStringList{kLine, "<Home>", "<Right>"} << times(6, "<Delete>") << 1 << false;
    QTest::newRow("typing, one step")
        << QStringList{"x", "<Home>"} << QStringList{"(y)=[z];"} << 1 << false;
    QTest::newRow("typing over a selection")
        << QStringList{kLine, "<Home>"} + times(5, r) << QStringList{"("} << 1 << false;
    QTest::newRow("typing over everything")
        << QStringList{kLine, "<Ctrl+A>"} << QStringList{"="} << 1 << false;
    QTest::newRow("Backspace over a line break")
        << QStringList{"(", "<Return>", ")", "<Left>"} << QStringList{"<Backspace>"} << 1 << false;
    QTest::newRow("paste plain over a selection")
        << QStringList{kLine} + threeBack << QStringList{paste} << 1 << true;
    QTest::newRow("paste rich text")
        << QStringList{kLine, "<Left>", "<Left>"} << QStringList{paste} << 1 << false;
    QTest::newRow("delete rich text")
        << QStringList{kLine, paste, "<Ctrl+A>"} << QStringList{"<Delete>"} << 1 << false;
    // Scintilla joins removals of one or two bytes only: the four-byte and three-byte
    // characters are steps of their own.
    QTest::newRow("Backspaces over wide characters")
        << QStringList{paste} << times(5, "<Backspace>") << 3 << false;
    QTest::newRow("cut and paste at the start")
        << QStringList{paste, kLine} + threeBack << QStringList{"<Ctrl+X>", "<Ctrl+Home>", paste}
        << 2 << false;
    QTest::newRow("type, delete, type again")
        << QStringList{kLine, "<Home>"}
        << QStringList{"{q}", "<Left>", "<Backspace>", "<Backspace>", "%"} << 3 << false;
    // Ctrl+Z recolours the selection before it undoes, as every key does.
    QTest::newRow("undo with text selected")
        << QStringList{kLine} << QStringList{"<Home>", "<Delete>", "<Shift+End>"} << 1 << false;
}

void TestUndoLooks::editsInTheFrame()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, edit);
    QFETCH(int, steps);
    QFETCH(bool, plainClipboard);
    m_fakes.clipboard->text = plainClipboard ? QStringLiteral("plain") : richMarkup();

    play(m_editor, setup);
    const QStringList before = looksOf(*m_editor);
    play(m_editor, edit);
    const QStringList after = looksOf(*m_editor);
    QVERIFY(before != after);
    checkUndoRedo(m_editor, *m_editor, before, after, steps);
}

void TestUndoLooks::dropsAndMarkup_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("move inside") << "move";
    QTest::newRow("copy inside") << "copy";
    QTest::newRow("markup over a selection") << "markup";
    QTest::newRow("plain text through setSelRTF") << "plain";
}

void TestUndoLooks::dropsAndMarkup()
{
    QFETCH(QString, how);
    Box box;
    prepare(box);
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    typeText(&box, kLine + QStringLiteral(" x=(y);"));
    box.setSelStart(3);
    box.setSelLength(6);
    const QStringList before = looksOf(box);
    if (how == "move" || how == "copy") {
        const auto data = box.dragData();
        QVERIFY(box.drop(*data, 14, how == "move" ? Qt::MoveAction : Qt::CopyAction));
    } else {
        box.setSelRTF(how == "markup" ? richMarkup() : QStringLiteral("plain"));
    }
    const QStringList after = looksOf(box);
    QVERIFY(before != after);
    checkUndoRedo(&box, box, before, after, 1);
}

void TestUndoLooks::dropFromAnotherDocument()
{
    Box source, target;
    prepare(source);
    prepare(target);
    source.setSelRTF(richMarkup());
    typeText(&target, kLine);
    source.setSelStart(0);
    source.setSelLength(12);
    const QStringList before = looksOf(target);
    const auto data = source.dragData();
    QVERIFY(target.drop(*data, 5, Qt::MoveAction));
    const QStringList after = looksOf(target);
    QVERIFY(before != after);
    checkUndoRedo(&target, target, before, after, 1);
}

// After a plain load the styles of text far below the window still wait to be written;
// a removal there must keep the looks they would have had.
void TestUndoLooks::deferredStylesAfterAPlainLoad()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString script;
    for (int line = 0; line < 3000; ++line)
        script += QStringLiteral("x%1=(a+b)/[c];{d:e}-f%$!\r\n").arg(line);
    const QString path = dir.filePath("long.cs");
    QVERIFY(testfiles::writeFile(path, script.toUtf8()));
    QVERIFY(m_editor->LoadFile(path));
    m_frame->ActiveForm()->LoadCs();

    const int from = int(script.indexOf(QStringLiteral("x2500=")));
    const int length = 200;
    m_editor->setSelStart(from);
    m_editor->setSelLength(length);
    QTest::keyClick(m_editor, Qt::Key_Delete);
    QCOMPARE(m_editor->textLength(), script.size() - length);
    QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_editor->Text(), script);
    for (int i = from - 2; i < from + length + 2; ++i)
        QVERIFY2(m_editor->colourAt(i) == classColour(script.at(i)),
                 qPrintable(QString::number(i)));
}

// 10 MB removed and undone comes back in its colours, across the pieces it is read in.
void TestUndoLooks::hugeDeletion()
{
    const QString pattern = QStringLiteral("a/b;c(d)e:f{g}h[i]j=k+l-m%n$o!p q\tr\r\n");
    QString script;
    script.reserve(10 * 1024 * 1024 + pattern.size());
    while (script.size() < 10 * 1024 * 1024)
        script += pattern;
    m_editor->setPlainContent(script);
    m_frame->ActiveForm()->LoadCs();
    pressKey(m_editor, "Ctrl+A");
    pressKey(m_editor, "Delete");
    QVERIFY(m_editor->isEmpty());
    QVERIFY(m_editor->undoLooksBytes() >= size_t(script.size()));
    pressKey(m_editor, "Ctrl+Z");
    QCOMPARE(m_editor->textLength(), script.size());
    // Windows at the start, around the edges of the pieces it is read in and at the end.
    for (int at : {0, sizes::kPiece - 20, 2 * sizes::kPiece - 20, int(script.size()) - 40}) {
        const FormatRuns runs = m_editor->runs(at, at + 40);
        int i = at;
        for (const FormatRun &run : runs) {
            for (qsizetype k = 0; k < run.text.size(); ++k, ++i)
                QVERIFY2(run.format.colour == classColour(script.at(i)),
                         qPrintable(QString::number(i)));
        }
        QCOMPARE(i, at + 40);
    }
}

// Typed text costs nothing to keep; its looks are read only when undo takes it away.
void TestUndoLooks::typingKeepsNothing()
{
    const QString line = QStringLiteral("if (a) { b = c[d] + e; } // f%$!\r");
    for (int i = 0; i < 10; ++i) {
        typeText(m_editor, line.chopped(1));
        pressKey(m_editor, "Return");
    }
    QCOMPARE(m_editor->undoLooksBytes(), size_t(0));
    const QStringList typed = looksOf(*m_editor);
    pressKey(m_editor, "Ctrl+Z");
    QVERIFY(m_editor->undoLooksBytes() > 0);
    pressKey(m_editor, "Ctrl+Y");
    QCOMPARE(looksOf(*m_editor), typed);
    // What could be redone is gone once something new is typed.
    pressKey(m_editor, "Ctrl+Z");
    typeText(m_editor, "z");
    QCOMPARE(m_editor->undoLooksBytes(), size_t(0));
}

// The editor's context menu undoes and redoes through the same history.
void TestUndoLooks::contextMenu()
{
    typeText(m_editor, kLine);
    pressTimes(m_editor, 3, "Shift+Left");
    const QStringList before = looksOf(*m_editor);
    pressKey(m_editor, "Delete");
    const QStringList after = looksOf(*m_editor);

    auto choose = [this](Qt::Key mnemonic) {
        QWidget *viewport = EditorProbe::view(*m_editor).viewport();
        const QPoint at = viewport->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QTest::keyClick(QApplication::activePopupWidget(), mnemonic);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    };
    choose(Qt::Key_U);
    QCOMPARE(looksOf(*m_editor), before);
    choose(Qt::Key_R);
    QCOMPARE(looksOf(*m_editor), after);
}

QTEST_MAIN(TestUndoLooks)
#include "tst_undolooks.moc"
