// SPDX-License-Identifier: GPL-3.0-or-later
// Positions come from Scintilla's line index: they agree with the text, the offsets given
// to accessibility agree with Qt's accessible text interface, and nothing done at the end
// of a large document reads more than the line it is on.
#include "EditorProbe.h"
#include "editor/LookupReads.h"
#include "editor/PositionMap.h"
#include "editor/RichTextBox.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class TestPositionWalks : public QObject
{
    Q_OBJECT

private slots:
    void positionsAgreeWithTheText_data();
    void positionsAgreeWithTheText();
    void nothingNearTheEndWalksTheDocument_data();
    void nothingNearTheEndWalksTheDocument();
};

namespace {

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The start of the character that holds byte b.
int characterStart(const QByteArray &bytes, int b)
{
    while (b > 0 && b < bytes.size() && isContinuation(bytes.at(b)))
        --b;
    return b;
}

} // namespace

void TestPositionWalks::positionsAgreeWithTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("edited");
    QTest::newRow("ascii lines") << "ab\r\ncd;\r\n\r\nx" << false;
    QTest::newRow("multi-byte characters")
        << "caf\u00e9\r\n\u6f22\U0001F600x\r\n\u20ac\r\nend" << false;
    QTest::newRow("one line") << "\u00e9\u00e9\u00e9" << false;
    QTest::newRow("ascii line after a wide one") << "\U0001F600\U0001F600\r\nplain ascii\r\n"
                                                 << false;
    QTest::newRow("after edits") << "one\r\ntwo\r\nthree" << true;
}

void TestPositionWalks::positionsAgreeWithTheText()
{
    QFETCH(QString, text);
    QFETCH(bool, edited);
    RichTextBox editor;
    EditorView &view = EditorProbe::view(editor);
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setPlainContent(text);
    if (edited) {
        editor.setSelStart(5);
        editor.setSelText("\u00e9\r\n\u6f22");
        editor.setSelStart(0);
        editor.setSelLength(2);
        editor.setSelText("");
        text = editor.Text();
    }
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(editor.textLength(), int(text.size()));
    QAccessibleInterface *accessible = EditorProbe::accessible(editor);
    QVERIFY(accessible && accessible->textInterface());
    const PositionMap positions(view);
    for (int b = 0; b <= bytes.size(); ++b) {
        const QByteArray before = bytes.left(characterStart(bytes, b));
        view.SendScintilla(QsciScintillaBase::SCI_SETSEL, b, long(b));
        QCOMPARE(editor.SelStart(), int(QString::fromUtf8(before).size()));
        // The offsets the accessibility events carry mean what they mean to the accessible
        // interface a screen reader asks.
        const int offset = positions.characterOffset(b);
        QCOMPARE(accessible->textInterface()->text(0, offset), QString::fromUtf8(before));
        // A screen reader cannot put the caret between a CR and its LF either.
        const bool insideBreak = before.endsWith('\r') && bytes.mid(before.size(), 1) == "\n";
        accessible->textInterface()->setCursorPosition(offset);
        QCOMPARE(int(view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)),
                 int(before.size()) + insideBreak);
        QCOMPARE(accessible->textInterface()->cursorPosition(), offset + insideBreak);
    }
    QCOMPARE(positions.characterOffset(int(bytes.size())),
             accessible->textInterface()->characterCount());
    for (int p = 0; p <= int(text.size()); ++p) {
        if (p > 0 && text.at(p - 1).isHighSurrogate())
            continue;
        // No position falls between the CR and the LF of a line break: it moves past the pair.
        const bool insideBreak =
            p > 0 && p < text.size() && text.at(p - 1) == u'\r' && text.at(p) == u'\n';
        editor.setSelStart(p);
        QCOMPARE(int(view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)),
                 int(text.left(insideBreak ? p + 1 : p).toUtf8().size()));
    }
}

void TestPositionWalks::nothingNearTheEndWalksTheDocument_data()
{
    QTest::addColumn<bool>("ascii");
    QTest::newRow("ascii lines") << true;
    QTest::newRow("lines with wide characters") << false;
}

void TestPositionWalks::nothingNearTheEndWalksTheDocument()
{
    QFETCH(bool, ascii);
    // About 2 MB of script lines: a walk from the start reads them all.
    const QByteArray line =
        ascii
            ? QByteArray("x = foo(bar, 12) + baz[3]; // a comment here\r\n")
            : QStringLiteral("x = f\u00f6\u00f6(b\u00e4r, 12) + \u20ac[3]; // \U0001F600 here\r\n")
                  .toUtf8();
    QByteArray bytes;
    while (bytes.size() < 2'000'000)
        bytes += line;
    QTemporaryDir dir;
    const QString path = dir.filePath("big.cs");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    RichTextBox editor;
    editor.resize(600, 400);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.LoadFile(path));
    std::array<ColourValue, 256> colours{};
    for (int b = 0; b < 256; ++b)
        colours[size_t(b)] = ColourValue(b % 7 * 0x202020);
    editor.recolourByByte(colours);
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();

    const sci::LookupReads reads;
    QTest::keyClicks(&editor, "abc");
    QTest::keyClick(&editor, Qt::Key_Left);
    QTest::keyClick(&editor, Qt::Key_Up);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Left, Qt::ShiftModifier);
    const int start = editor.SelStart();
    QVERIFY(start > 1'000'000);
    QCOMPARE(editor.SelLength(), 1);
    QCOMPARE(editor.SelText().size(), 1);
    QVERIFY(!editor.SelRTF().isEmpty());
    editor.setSelColor(0x0000ff);
    QCOMPARE(editor.SelColor(), ColourValue(0x0000ff));
    editor.setSelStart(editor.textLength() - 4);
    editor.setSelLength(3);
    QCOMPARE(editor.SelLength(), 3);
    editor.setSelText("q");
    // Each call may read the line it is on, and no more.
    const long long stepped = reads.bytes();
    QVERIFY2(stepped < 40 * line.size(), qPrintable(QStringLiteral("%1 bytes read").arg(stepped)));
}

QTEST_MAIN(TestPositionWalks)
#include "tst_positionwalks.moc"
