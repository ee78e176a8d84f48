// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's own ways of moving text: its key bindings and context menu leave the
// clipboard to the frame's commands, and drag and drop keeps the colours. The clipboard
// here is the offscreen platform's own.
#include "ColouredText.h"
#include "EditorProbe.h"
#include "editor/RichTextBox.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using colouredtext::kBlue;
using colouredtext::kGreen;
using colouredtext::kRed;

// Drags and drops as Qt does.
class Box : public RichTextBox
{
public:
    // The drag data Scintilla makes from the selection.
    std::unique_ptr<QMimeData> dragData() const { return EditorProbe::dragData(*this); }

    // Where a drop lands at position (the texts here are ASCII: characters are bytes).
    QPointF pointOf(int position) const { return EditorProbe::pointOf(*this, position); }

    bool drop(const QMimeData &data, int position, Qt::DropAction action)
    {
        QDropEvent event(pointOf(position), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setDropAction(action);
        EditorProbe::drop(*this, &event);
        return event.isAccepted();
    }
};

// Each character coloured by its letter: r red, g green, b blue, anything else black.
void fill(RichTextBox &editor, const QString &text)
{
    editor.setPlainContent(text);
    for (int i = 0; i < text.size(); ++i) {
        editor.setSelStart(i);
        editor.setSelLength(1);
        const QChar c = text.at(i).toLower();
        editor.setSelColor(c == u'r' ? kRed : c == u'g' ? kGreen : c == u'b' ? kBlue : 0);
    }
    editor.setSelStart(0);
}

// The colour letters of the whole text, to compare with the text itself.
QString colourLetters(const RichTextBox &editor)
{
    QString result;
    for (int i = 0; i < editor.textLength(); ++i) {
        const ColourValue c = editor.colourAt(i);
        result += c == kRed ? u'r' : c == kGreen ? u'g' : c == kBlue ? u'b' : c == 0 ? u'k' : u'?';
    }
    return result;
}

void showBox(RichTextBox &box)
{
    box.resize(600, 200);
    box.setRightMargin(box.widthTwips()); // wrap at the editor's edge, as a document window does
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
}

const QString kOutside = QStringLiteral("from another program");

} // namespace

class TestClipboardEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keysLeaveTheClipboardAlone_data();
    void keysLeaveTheClipboardAlone();
    void contextMenuAsksTheFrame_data();
    void contextMenuAsksTheFrame();
    void dropInsideTheDocument_data();
    void dropInsideTheDocument();
    void dropFromAnotherDocumentKeepsItsColours();
    void dropFromAnotherProgram_data();
    void dropFromAnotherProgram();
};

void TestClipboardEditor::init()
{
    QGuiApplication::clipboard()->setText(kOutside);
}

void TestClipboardEditor::keysLeaveTheClipboardAlone_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+L (cut line)") << int(Qt::Key_L) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+T (copy line)") << int(Qt::Key_T) << int(Qt::ControlModifier | Qt::ShiftModifier);
}

void TestClipboardEditor::keysLeaveTheClipboardAlone()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Box box;
    showBox(box);
    fill(box, QStringLiteral("rrgg\r\nbb"));
    box.setSelStart(1);
    box.setSelLength(2);
    QTest::keyClick(&box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QGuiApplication::clipboard()->text(), kOutside);
    QCOMPARE(box.Text(), QStringLiteral("rrgg\r\nbb"));
}

void TestClipboardEditor::contextMenuAsksTheFrame_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("signal"); // 0 cut, 1 copy, 2 paste
    QTest::newRow("Cut") << "Cu&t" << 0;
    QTest::newRow("Copy") << "&Copy" << 1;
    QTest::newRow("Paste") << "&Paste" << 2;
}

void TestClipboardEditor::contextMenuAsksTheFrame()
{
    QFETCH(QString, entry);
    QFETCH(int, signal);
    Box box;
    fill(box, QStringLiteral("rrggbb"));
    box.setSelStart(2);
    box.setSelLength(2);
    QSignalSpy cut(&box, &RichTextBox::cutRequested);
    QSignalSpy copy(&box, &RichTextBox::copyRequested);
    QSignalSpy paste(&box, &RichTextBox::pasteRequested);

    // The menu a right click shows.
    std::unique_ptr<QMenu> menu(EditorProbe::view(box).createStandardContextMenu());
    QAction *action = nullptr;
    for (QAction *candidate : menu->actions())
        if (candidate->text() == entry)
            action = candidate;
    QVERIFY2(action, qPrintable(entry));
    QVERIFY(action->isEnabled());
    action->trigger();

    QCOMPARE(cut.count(), signal == 0 ? 1 : 0);
    QCOMPARE(copy.count(), signal == 1 ? 1 : 0);
    QCOMPARE(paste.count(), signal == 2 ? 1 : 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), kOutside);
    QCOMPARE(box.Text(), QStringLiteral("rrggbb"));
}

void TestClipboardEditor::dropInsideTheDocument_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("moving");
    QTest::addColumn<QString>("expected"); // text; each letter names its colour
    QTest::addColumn<int>("selectedFrom");
    QTest::addColumn<int>("selectedLength");
    // "rrGGbb" with "GG" dragged.
    QTest::newRow("move to the start") << 0 << true << "GGrrbb" << 0 << 2;
    QTest::newRow("move to the end") << 6 << true << "rrbbGG" << 4 << 2;
    QTest::newRow("move to the next line") << 9 << true << "rrbb\r\nkGGk" << 7 << 2;
    QTest::newRow("copy to the end") << 6 << false << "rrGGbbGG" << 6 << 2;
    QTest::newRow("copy beside itself") << 4 << false << "rrGGGGbb" << 4 << 2;
    QTest::newRow("move onto itself") << 3 << true << "rrGGbb" << 3 << 0;
    QTest::newRow("move beside itself") << 4 << true << "rrGGbb" << 2 << 2;
}

void TestClipboardEditor::dropInsideTheDocument()
{
    QFETCH(int, target);
    QFETCH(bool, moving);
    QFETCH(QString, expected);
    QFETCH(int, selectedFrom);
    QFETCH(int, selectedLength);
    Box box;
    showBox(box);
    const bool secondLine = target > 6;
    fill(box, secondLine ? QStringLiteral("rrGGbb\r\nkk") : QStringLiteral("rrGGbb"));
    box.setSelStart(2);
    box.setSelLength(2);
    const auto data = box.dragData();
    QVERIFY(box.drop(*data, target, moving ? Qt::MoveAction : Qt::CopyAction));
    QCOMPARE(box.Text(), expected);
    QCOMPARE(colourLetters(box), QString(expected).toLower().replace(QLatin1String("\r\n"), QLatin1String("kk")));
    QCOMPARE(box.SelStart(), selectedFrom);
    QCOMPARE(box.SelLength(), selectedLength);
    QCOMPARE(QGuiApplication::clipboard()->text(), kOutside);
}

void TestClipboardEditor::dropFromAnotherDocumentKeepsItsColours()
{
    Box source, target;
    showBox(target);
    fill(source, QStringLiteral("kkBGRkk"));
    source.setSelStart(2);
    source.setSelLength(3);
    fill(target, QStringLiteral("rrrr"));
    const auto data = source.dragData();
    QVERIFY(target.drop(*data, 2, Qt::MoveAction));
    QCOMPARE(target.Text(), QStringLiteral("rrBGRrr"));
    QCOMPARE(colourLetters(target), QStringLiteral("rrbgrrr"));
    // The source removes what was moved itself, once the drag is over.
    QCOMPARE(source.Text(), QStringLiteral("kkBGRkk"));
}

void TestClipboardEditor::dropFromAnotherProgram_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("colours");
    // Plain text lands in the colour of the character before it, not classified.
    QTest::newRow("plain text") << "xgb" << "bbxgbgg" << "bbbbbgg";
    // Markup dropped as text comes in with its colours, as Paste does.
    QTest::newRow("rtf markup") << "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 xy}" << "bbxygg" << "bbrrgg";
}

void TestClipboardEditor::dropFromAnotherProgram()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, colours);
    Box box;
    showBox(box);
    fill(box, QStringLiteral("bbgg"));
    QMimeData data;
    data.setText(text);
    QVERIFY(box.drop(data, 2, Qt::CopyAction));
    QCOMPARE(box.Text(), expected);
    QCOMPARE(colourLetters(box), colours);
    QCOMPARE(box.SelStart(), 2);
    QCOMPARE(box.SelLength(), expected.size() - 4);
}

QTEST_MAIN(TestClipboardEditor)
#include "tst_clipboard_editor.moc"
