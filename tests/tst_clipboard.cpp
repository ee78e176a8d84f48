// SPDX-License-Identifier: GPL-3.0-or-later
// Cut, Copy and Paste between documents through a fake clipboard, and the desktop
// clipboard's formats (the offscreen platform's own clipboard, not the user's).
#include "ColouredText.h"
#include "Fakes.h"
#include "colouring/GetColors.h"
#include "documents/EditCommands.h"
#include "editor/RichTextBox.h"
#include "services/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

using colouredtext::kBlue;
using colouredtext::kGreen;
using colouredtext::kRed;

void fillColoured(RichTextBox &editor, const QString &text) { colouredtext::fill(editor, text); }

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
        result += c == kRed ? QStringLiteral("r") : c == kGreen ? QStringLiteral("g") : c == kBlue ? QStringLiteral("b")
                                                                       : QStringLiteral("<%1>").arg(c, 0, 16);
    }
    return result;
}

} // namespace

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

private:
    // Two documents, A and B; either may be the active one.
    std::unique_ptr<FakeDocumentHost> m_host;
    frmDocument *m_a = nullptr;
    frmDocument *m_b = nullptr;
    QtClipboard m_desktop;
    RichTextBox &a() { return *m_a->rtfText(); }
    RichTextBox &b() { return *m_b->rtfText(); }
};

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
    QTest::newRow("across a line break") << "x;\r\n(y" << 0 << 6;
    QTest::newRow("beyond ASCII") << "é;€(ü" << 0 << 5;
    QTest::newRow("markup characters") << "{\\a};(" << 0 << 6;
}

void TestClipboard::copyThenPasteInAnotherDocument()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    fillColoured(a(), text);
    select(a(), start, length);
    const FormatRuns copied = a().runs(start, start + length);
    EditCommands::Copy(*m_host);
    QCOMPARE(a().Text(), text); // Copy leaves the source alone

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
    QCOMPARE(b().runs(1, 1 + length).size(), copied.size());
}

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

void TestClipboard::copyOfNothingIsAnEmptyRtfDocument()
{
    fillColoured(a(), QStringLiteral("ab;(cd"));
    a().setSelStart(3);
    m_host->fakeClipboard.text = QStringLiteral("old");
    EditCommands::Copy(*m_host);
    const QString markup = m_host->fakeClipboard.text;
    QVERIFY2(markup.startsWith(QLatin1String("{\\rtf")), qPrintable(markup));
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
    if (typedColour >= 0)
        a().setSelColor(typedColour);
    m_host->fakeClipboard.text = QStringLiteral("x;(");
    EditCommands::Paste(*m_host);
    QCOMPARE(a().Text(), QStringLiteral("ab;(cd").insert(at, QStringLiteral("x;(")));
    QCOMPARE(colours(a(), 0, 9), expected);
}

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
    QTest::newRow("after text nothing coloured") << "ab" << -1 << "x;"
                                                 << "<0><0>oo";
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
    GetColors::OtherColor = QStringLiteral("&HE0E0E0&");
    if (content == QLatin1String("-")) {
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
    GetColors::OtherColor = savedOther;
    const QString text = a().Text();
    QCOMPARE(text.size(), expected.count(QLatin1Char('o')) + expected.count(QLatin1Char('b')) +
                              expected.count(QStringLiteral("<0>")));
    QCOMPARE(
        colours(a(), 0, int(text.size())).replace(QStringLiteral("<e0e0e0>"), QStringLiteral("o")),
        expected);
}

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
    QTest::newRow("plain text") << "hello {\\rtf" << false;
    QTest::newRow("empty") << "" << false;
}

void TestClipboard::desktopClipboardOffersRtfOnlyForRtf()
{
    QFETCH(QString, text);
    QFETCH(bool, rtf);
    QtClipboard clipboard;
    clipboard.SetText(text);
    QCOMPARE(clipboard.GetText(), text);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    for (const char *type : {"text/rtf", "text/richtext", "application/rtf"}) {
        QCOMPARE(data->hasFormat(QLatin1String(type)), rtf);
        if (rtf)
            QCOMPARE(data->data(QLatin1String(type)), text.toUtf8());
    }
}

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
