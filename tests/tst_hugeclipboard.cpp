// SPDX-License-Identifier: GPL-3.0-or-later
// Copy, Cut and Paste of text larger than the pieces the editor works in: the markup comes
// out and goes back whole, in every colour, as one step to undo; progress runs on to its
// end; a command stopped half way leaves the clipboard and the text as they were; the
// pointer is busy during each command and itself again after it, whatever the clipboard
// held; and the desktop clipboard holds a huge text once.
#include "EditorProbe.h"
#include "Fakes.h"
#include "documents/EditCommands.h"
#include "editor/EditorSizes.h"
#include "editor/RichTextBox.h"
#include "editor/SelectionMarkup.h"
#include "services/QtClipboard.h"
#include "text/LineBreaks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <array>
#include <memory>

namespace {

// About 2.5 MB, more than two pieces of every kind: CR LF, tabs, braces, backslashes and
// characters of two, three and four bytes all the way through.
QString bigText()
{
    const QString line =
        QStringLiteral("x = {a[i] + b\\c};\t// größe € \U0001F600 %1 $y: (!z) - 4 / 5\r\n");
    QString text;
    for (int i = 0; text.size() < (2500 << 10); ++i)
        text += line.arg(i);
    return text;
}

std::array<ColourValue, 256> colourOfByte()
{
    std::array<ColourValue, 256> colours{};
    for (int b = 0; b < 256; ++b)
        colours[size_t(b)] = ColourValue((b * 2654435761u) & 0xffffff);
    return colours;
}

void fillBig(RichTextBox &editor)
{
    editor.setPlainContent(bigText());
    editor.recolourByByte(colourOfByte());
}

void selectAll(RichTextBox &editor)
{
    editor.setSelStart(0);
    editor.setSelLength(editor.textLength());
}

// Samples the colours of editor's characters from offset on against the colour of their
// first byte in the source text.
void checkColours(const RichTextBox &editor, int offset, const QString &text)
{
    const auto colours = colourOfByte();
    for (int i = 0; i < int(text.size()); i += 4099) {
        if (text[i].isLowSurrogate())
            continue;
        const QByteArray first = QString(text[i]).toUtf8();
        const unsigned char byte =
            text[i].isHighSurrogate() ? 0xF0 : static_cast<unsigned char>(first[0]);
        QCOMPARE(editor.colourAt(offset + i), colours[byte]);
    }
}

// The progress a piece of work told: never backwards, and up to its end.
struct ProgressLog
{
    std::vector<std::pair<qint64, qint64>> calls;
    // Does the work piece by piece, noting the progress after each.
    void drive(PieceWork &work)
    {
        for (bool more = true; more;) {
            more = work.step();
            calls.emplace_back(work.done(), work.total());
        }
    }
    void check(int atLeast) const
    {
        QVERIFY2(int(calls.size()) >= atLeast, qPrintable(QString::number(calls.size())));
        for (size_t i = 0; i < calls.size(); ++i) {
            QCOMPARE(calls[i].second, calls.front().second);
            QVERIFY(calls[i].first >= 0 && calls[i].first <= calls[i].second);
            if (i > 0)
                QVERIFY(calls[i].first >= calls[i - 1].first);
        }
        QCOMPARE(calls.back().first, calls.back().second);
    }
};

// Notes the pointer each time the commands use the clipboard.
class WatchingClipboard : public FakeClipboard
{
public:
    QString GetText() override
    {
        note();
        return FakeClipboard::GetText();
    }
    void SetText(const QString &t) override
    {
        note();
        FakeClipboard::SetText(t);
    }
    std::vector<int> shapes; // -1: no pointer of the program's own

private:
    void note()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        shapes.push_back(cursor ? int(cursor->shape()) : -1);
    }
};

// The Edit menu's command of a table row: "copy", "cut" or "paste".
void run(const QString &command, DocumentHost &host)
{
    if (command == QLatin1String("copy"))
        EditCommands::Copy(host);
    else if (command == QLatin1String("cut"))
        EditCommands::Cut(host);
    else
        EditCommands::Paste(host);
}

} // namespace

class TestHugeClipboard : public QObject
{
    Q_OBJECT

private slots:
    void copyAndPasteInPieces();
    void pasteInPiecesIsOneStepToUndo();
    void stoppedCommandsLeaveEverythingAsItWas_data();
    void stoppedCommandsLeaveEverythingAsItWas();
    void plainTextInPieces();
    void hugeTextNotPlainUtf8_data();
    void hugeTextNotPlainUtf8();
    void commandsGiveThePointerBack_data();
    void commandsGiveThePointerBack();
    void aCommandWaitsForTheOneBeforeIt();
    void desktopClipboardHoldsTheTextOnce();
    void ownCopyPastedWhileAnotherProgramTakesTheClipboard();
    void manyLetterColoursPastTheFirstPiece_data();
    void manyLetterColoursPastTheFirstPiece();
};

void TestHugeClipboard::copyAndPasteInPieces()
{
    RichTextBox source, target;
    fillBig(source);
    selectAll(source);
    ProgressLog copying;
    std::shared_ptr<SelectionSnapshot> copy = source.copyInPieces();
    copying.drive(*copy);
    copying.check(2);
    SelectionMarkup writing(std::move(copy));
    ProgressLog written;
    written.drive(writing);
    written.check(2);
    const QByteArray markup = writing.markup();
    QVERIFY(markup.startsWith("{\\rtf1"));
    QCOMPARE(QString::fromLatin1(markup), source.SelRTF());

    target.setPlainContent(QStringLiteral("[]"));
    target.setSelStart(1);
    ProgressLog pasting;
    pasting.drive(*target.pasteInPieces(markup));
    pasting.check(3);
    QCOMPARE(pasting.calls.back().second, qint64(markup.size()));
    const QString text = source.Text();
    QCOMPARE(target.Text(), QLatin1Char('[') + text + QLatin1Char(']'));
    QCOMPARE(target.SelStart(), 1 + int(text.size()));
    checkColours(target, 1, text);
    // Every look exactly: the pasted text writes the same markup again.
    target.setSelStart(1);
    target.setSelLength(int(text.size()));
    QCOMPARE(target.SelRTFBytes(), markup);
}

void TestHugeClipboard::pasteInPiecesIsOneStepToUndo()
{
    RichTextBox source, target;
    fillBig(source);
    selectAll(source);
    const QByteArray markup = source.SelRTFBytes();
    target.setPlainContent(QStringLiteral("before SELECTED after"));
    target.setSelStart(7);
    target.setSelLength(8);
    target.setSelColor(0x00ff00);
    QCoreApplication::processEvents(); // the recolouring is an event of its own
    target.setSelRTFBytes(markup);
    const QString text = source.Text();
    QCOMPARE(target.textLength(), int(13 + text.size()));

    EditorProbe::view(target).SendScintilla(QsciScintillaBase::SCI_UNDO);
    QCOMPARE(target.Text(), QStringLiteral("before SELECTED after"));
    QCOMPARE(target.colourAt(7), ColourValue(0x00ff00));
    QCOMPARE(target.colourAt(14), ColourValue(0x00ff00));
    EditorProbe::view(target).SendScintilla(QsciScintillaBase::SCI_REDO);
    QCOMPARE(target.Text(), QStringLiteral("before ") + text + QStringLiteral(" after"));
    checkColours(target, 7, text);
}

void TestHugeClipboard::stoppedCommandsLeaveEverythingAsItWas_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("how");
    for (const char *command : {"copy", "cut", "paste"})
        for (const char *how : {"Esc", "closing its window"})
            QTest::addRow("%s, %s", command, how) << command << how;
}

void TestHugeClipboard::stoppedCommandsLeaveEverythingAsItWas()
{
    // Stopped half way, a copy puts nothing on the clipboard and a cut removes nothing; a
    // paste takes back what it had put in.
    QFETCH(QString, command);
    QFETCH(QString, how);
    FakeDocumentHost host;
    RichTextBox *editor = host.CreateDocumentWindow()->rtfText();
    host.ActiveForm()->show();
    fillBig(*editor);
    QByteArray markup;
    if (command == QLatin1String("paste")) {
        selectAll(*editor);
        markup = editor->SelRTFBytes();
        editor->setPlainContent(QStringLiteral("before SELECTED after"));
        editor->setSelStart(7);
        editor->setSelLength(8);
        host.fakeClipboard.SetTextUtf8(markup);
    } else {
        selectAll(*editor);
        host.fakeClipboard.SetText(QStringLiteral("held before"));
    }
    const QString text = editor->Text();
    const QPointer<RichTextBox> alive(editor);
    run(command, host);
    QVERIFY(LongWork::runningOn(editor)); // more than one piece
    if (how == QLatin1String("Esc"))
        QTest::keyClick(editor, Qt::Key_Escape);
    else
        host.ActiveForm()->close();
    QVERIFY(waitForLongWork(editor));
    QVERIFY(!QGuiApplication::overrideCursor());
    if (command == QLatin1String("paste"))
        QCOMPARE(host.fakeClipboard.GetTextUtf8(), markup);
    else
        QCOMPARE(host.fakeClipboard.GetText(), QStringLiteral("held before"));
    if (alive) {
        QCOMPARE(editor->Text(), text);
        QVERIFY(!editor->editsLocked());
    }
}

void TestHugeClipboard::plainTextInPieces()
{
    // Plain text from another program, larger than a piece, with line breaks of every kind,
    // a CR LF where the first two pieces meet, a character of three bytes where the next two
    // meet, and a CR at the very end.
    constexpr int kPiece = sizes::kPiece;
    const qsizetype size = (2 * kPiece + (1 << 20)) / 20 * 20;
    QByteArray text = QByteArray("plain words; (more) ").repeated(size / 20);
    text[1000] = '\r';
    text[2000] = '\n';
    text[kPiece - 1] = '\r';
    text[kPiece] = '\n';
    text[kPiece + 100] = '\r';
    // A character of three bytes across the edge of the second piece, one of four before it.
    text.replace(2 * kPiece - 1, 3, "\xe2\x82\xac");
    text.replace(kPiece + 300, 4, "\xf0\x9f\x98\x80");
    QCOMPARE(text.size(), size);
    text.append('\r');
    RichTextBox target;
    target.setPlainContent(QStringLiteral("ab"));
    target.setSelStart(1);
    target.setSelColor(0x00ff00);
    ProgressLog pasting;
    pasting.drive(*target.pasteInPieces(text));
    pasting.check(2);
    const QString expected = toCrLf(QString::fromUtf8(text));
    QCOMPARE(target.Text(), QLatin1Char('a') + expected + QLatin1Char('b'));
    QCOMPARE(target.SelStart(), 1 + int(expected.size()));
    // All of it in the colour at the insertion point, the pieces after the first as well.
    for (const int at : {1, int(expected.size()) / 2, kPiece + 10, int(expected.size())})
        QCOMPARE(target.colourAt(at), ColourValue(0x00ff00));
    EditorProbe::view(target).SendScintilla(QsciScintillaBase::SCI_UNDO);
    QCOMPARE(target.Text(), QStringLiteral("ab"));
}

void TestHugeClipboard::hugeTextNotPlainUtf8_data()
{
    QTest::addColumn<QByteArray>("odd");
    QTest::newRow("lone continuation byte") << QByteArray("\x80");
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf");
    QTest::newRow("overlong of three bytes") << QByteArray("\xe0\x80\xaf");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
    QTest::newRow("cut short") << QByteArray("\xe2\x82");
    QTest::newRow("noncharacter") << QByteArray("\xef\xbf\xbf");
    QTest::newRow("byte order mark first") << QByteArray();
}

void TestHugeClipboard::hugeTextNotPlainUtf8()
{
    // Text too large for one piece that is not UTF-8 as it should be arrives as the
    // characters Qt reads from it, however it is inserted.
    QFETCH(QByteArray, odd);
    QByteArray text = QByteArray("words;\r\n").repeated((sizes::kPiece + (1 << 20)) / 8);
    if (odd.isEmpty())
        text.prepend("\xef\xbb\xbf");
    else
        text.insert(3 << 20, odd);
    RichTextBox pasted, typed;
    pasted.setSelRTFBytes(text);
    typed.setSelText(QString::fromUtf8(text));
    QCOMPARE(pasted.textLength(), typed.textLength());
    QVERIFY(pasted.Text() == typed.Text());
}

void TestHugeClipboard::commandsGiveThePointerBack_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("document");
    QTest::newRow("copy") << "copy" << QString() << true;
    QTest::newRow("cut") << "cut" << QString() << true;
    QTest::newRow("paste of markup") << "paste"
                                     << "{\\rtf1 {\\cf1 a}\\par b}" << true;
    QTest::newRow("paste of bad markup") << "paste"
                                         << "{\\rtf1{{{\\'zz\\u-99999999999\\bin5 {" << true;
    QTest::newRow("paste of markup beyond ASCII") << "paste"
                                                  << "{\\rtf1 größe}" << true;
    QTest::newRow("paste of plain text") << "paste"
                                         << "plain" << true;
    QTest::newRow("paste of an empty clipboard") << "paste" << QString() << true;
    QTest::newRow("copy without a document") << "copy" << QString() << false;
    QTest::newRow("paste without a document") << "paste"
                                              << "x" << false;
}

void TestHugeClipboard::commandsGiveThePointerBack()
{
    QFETCH(QString, command);
    QFETCH(QString, clipboard);
    QFETCH(bool, document);
    FakeDocumentHost host;
    WatchingClipboard watching;
    watching.text = clipboard;
    host.otherClipboard = &watching;
    host.CreateDocumentWindow()->rtfText()->setPlainContent(QStringLiteral("some text"));
    host.ActiveForm()->rtfText()->setSelLength(4);
    if (!document)
        host.active = nullptr;
    QVERIFY(!QGuiApplication::overrideCursor());
    run(command, host);
    if (document)
        QVERIFY(waitForLongWork(host.ActiveForm()->rtfText()));
    QVERIFY(!QGuiApplication::overrideCursor());
    // While the command had the clipboard, the pointer was busy.
    QCOMPARE(watching.shapes,
             document ? std::vector<int>{int(Qt::BusyCursor)} : std::vector<int>{});
}

void TestHugeClipboard::aCommandWaitsForTheOneBeforeIt()
{
    // Ctrl+C then Ctrl+V straight away, the copy not yet through: the paste waits for it
    // and pastes what it copied.
    FakeDocumentHost host;
    RichTextBox *editor = host.CreateDocumentWindow()->rtfText();
    fillBig(*editor);
    selectAll(*editor);
    const QString text = editor->Text();
    EditCommands::Copy(host);
    QVERIFY(LongWork::runningOn(editor));
    editor->setSelStart(editor->textLength()); // as a click at the end would
    EditCommands::Paste(host);
    QVERIFY(waitForLongWork(editor));
    QVERIFY(host.fakeClipboard.GetTextUtf8().startsWith("{\\rtf1"));
    QCOMPARE(editor->Text(), text + text);
    checkColours(*editor, int(text.size()), text);
}

void TestHugeClipboard::desktopClipboardHoldsTheTextOnce()
{
    QtClipboard clipboard;
    const QByteArray markup = "{\\rtf1\\ansi " + QByteArray("abc\\par\r\n").repeated(1000) + "}";
    clipboard.SetTextUtf8(markup);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    for (const char *type : {"text/plain", "text/rtf", "text/richtext", "application/rtf"})
        QCOMPARE(data->data(QLatin1String(type)).constData(), markup.constData());
    QCOMPARE(clipboard.GetTextUtf8().constData(), markup.constData());
    QCOMPARE(clipboard.GetText(), QString::fromLatin1(markup));

    // Text beyond ASCII reads as QClipboard reads it.
    clipboard.SetText(QStringLiteral("größe"));
    QCOMPARE(clipboard.GetTextUtf8(), QStringLiteral("größe").toUtf8());
    clipboard.SetTextUtf8(QByteArray("plain"));
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
    QCOMPARE(clipboard.GetText(), QStringLiteral("plain"));
}

void TestHugeClipboard::ownCopyPastedWhileAnotherProgramTakesTheClipboard()
{
    // The copy's markup is written by the paste a piece at a time; the clipboard let go of
    // meanwhile, the paste still brings what was copied, and the clipboard holds the other
    // program's text.
    QtClipboard desktop;
    FakeDocumentHost host;
    host.otherClipboard = &desktop;
    RichTextBox *source = host.CreateDocumentWindow()->rtfText();
    fillBig(*source);
    selectAll(*source);
    const QString text = source->Text();
    EditCommands::Copy(host);
    QVERIFY(waitForLongWork(source));
    RichTextBox *target = host.CreateDocumentWindow()->rtfText();
    EditCommands::Paste(host);
    QVERIFY(LongWork::runningOn(target));
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    QVERIFY(waitForLongWork(target));
    QCOMPARE(target->Text(), text);
    checkColours(*target, 0, text);
    QCOMPARE(desktop.GetText(), QStringLiteral("from elsewhere"));
}

void TestHugeClipboard::manyLetterColoursPastTheFirstPiece_data()
{
    // The markup read at once (the bytes kept as they are) and a copy (the bytes packed).
    QTest::addColumn<bool>("copied");
    QTest::newRow("SelRTF") << false;
    QTest::newRow("Copy") << true;
}

void TestHugeClipboard::manyLetterColoursPastTheFirstPiece()
{
    // One letter in its usual colour for more than a piece, then in two colours by turns:
    // past the first piece the copy keeps every character's look, those before it too.
    QFETCH(bool, copied);
    const int plain = 1200000, turns = 150000;
    const QByteArray markup = "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255"
                              "\\blue0;}\\cf1 " +
                              QByteArray(plain, 'a') +
                              QByteArray("\\cf2 a\\cf1 a").repeated(turns) + "}";
    FakeDocumentHost host;
    RichTextBox &source = *host.CreateDocumentWindow()->rtfText();
    RichTextBox target;
    source.setSelRTFBytes(markup);
    QCOMPARE(source.textLength(), plain + 2 * turns);
    selectAll(source);
    if (copied) {
        EditCommands::Copy(host);
        QVERIFY(waitForLongWork(&source));
        target.setSelRTFBytes(host.fakeClipboard.GetTextUtf8());
    } else {
        target.setSelRTFBytes(source.SelRTFBytes());
    }
    QCOMPARE(target.Text(), source.Text());
    int wrong = 0;
    for (int i = 0; i < target.textLength(); i += i < plain - 10 ? 997 : 1)
        wrong += target.colourAt(i) != source.colourAt(i);
    QCOMPARE(wrong, 0);
    QCOMPARE(target.colourAt(plain), ColourValue(0x00ff00));
    QCOMPARE(target.colourAt(plain + 1), ColourValue(0x0000ff));
}

QTEST_MAIN(TestHugeClipboard)
#include "tst_hugeclipboard.moc"
