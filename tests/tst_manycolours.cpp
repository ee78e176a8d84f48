// SPDX-License-Identifier: GPL-3.0-or-later
// Text of more colours than Scintilla has styles: pasted rich text keeps every colour,
// however many there are, Copy writes back the colours the characters show, and text
// typed among them takes the colour it should.
#include "EditorProbe.h"
#include "Fakes.h"
#include "documents/EditCommands.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/StyledText.h"

#include <QTest>

namespace {

// Distinct for every i below 2^24: an odd multiplier is a bijection modulo 2^24.
ColourValue colourOf(int i)
{
    return ColourValue((quint32(i) * 0x9E3779u) & 0xffffffu);
}

// count letters, letter i in colourOf(i % colours), as a word processor would write them.
QByteArray markup(int colours, int count)
{
    StyledText text;
    for (int i = 0; i < colours; ++i) {
        CharFormat f;
        f.font = QStringLiteral("Courier New");
        f.pointSize = 10;
        f.colour = colourOf(i);
        text.formats.append(f);
    }
    for (int i = 0; i < count; ++i) {
        text.spans.push_back(StyledSpan{text.text.size(), i % colours});
        text.text += QChar(u'a' + i % 26);
    }
    return RtfWriter::write(text);
}

} // namespace

class TestManyColours : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_host = std::make_unique<FakeDocumentHost>();
        m_host->CreateDocumentWindow();
    }

    void pasteKeepsEveryColour_data()
    {
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("around"); // text the paste goes into, at its middle
        QTest::newRow("200 colours, styles enough") << 200 << 200 << QString();
        QTest::newRow("600 colours, one letter each") << 600 << 600 << QString();
        QTest::newRow("600 colours into text") << 600 << 600 << QStringLiteral("left;right");
        QTest::newRow("1000 colours twice over") << 1000 << 2000 << QString();
        // Large enough to be read and inserted a piece at a time.
        QTest::newRow("600 colours, 3 million letters") << 600 << 3000000 << QString();
    }

    void pasteKeepsEveryColour()
    {
        QFETCH(int, colours);
        QFETCH(int, count);
        QFETCH(QString, around);
        RichTextBox &editor = *m_host->active->rtfText();
        const int at = int(around.size() / 2);
        if (!around.isEmpty()) {
            editor.setPlainContent(around);
            editor.setSelStart(at);
        }
        m_host->fakeClipboard.text = QString::fromLatin1(markup(colours, count));
        EditCommands::Paste(*m_host);
        QVERIFY(waitForLongWork(&editor));
        QCOMPARE(editor.Text().size(), around.size() + count);

        int wrong = 0;
        for (int i = 0; i < count; ++i)
            wrong += editor.colourAt(at + i) != colourOf(i % colours);
        QCOMPARE(wrong, 0);
        // The text around keeps its own colour.
        for (int i = 0; i < int(around.size()); ++i) {
            const int pos = i < at ? i : count + i;
            QCOMPARE(editor.colourAt(pos), ColourValue(0));
        }

        // Copy writes the colours the characters show.
        editor.setSelStart(at);
        editor.setSelLength(count);
        EditCommands::Copy(*m_host);
        const StyledText copied =
            RtfReader::read(QStringView(m_host->fakeClipboard.text), CharFormat());
        QCOMPARE(copied.text.size(), qsizetype(count));
        const FormatRuns runs = copied.toRuns();
        int pos = 0;
        wrong = 0;
        for (const FormatRun &run : runs) {
            for (qsizetype k = 0; k < run.text.size(); ++k, ++pos)
                wrong += run.format.colour != colourOf(pos % colours);
        }
        QCOMPARE(pos, count);
        QCOMPARE(wrong, 0);
    }

    void typedTextTakesItsColour_data()
    {
        QTest::addColumn<bool>("chosen"); // a colour chosen for the text typed next
        QTest::newRow("after a character of a colour of its own") << false;
        QTest::newRow("a colour without a style chosen first") << true;
    }

    void typedTextTakesItsColour()
    {
        QFETCH(bool, chosen);
        RichTextBox &editor = *m_host->active->rtfText();
        m_host->fakeClipboard.text = QString::fromLatin1(markup(600, 600));
        EditCommands::Paste(*m_host);
        const int end = int(editor.Text().size());
        const ColourValue last = editor.colourAt(end - 1);
        QCOMPARE(last, colourOf(599));
        const ColourValue expected = chosen ? ColourValue(0x123456) : last;
        editor.setSelStart(end);
        if (chosen)
            editor.setSelColor(double(expected));
        QCOMPARE(editor.SelColor(), expected);
        editor.setSelText(QStringLiteral("xy"));
        QCOMPARE(editor.colourAt(end), expected);
        QCOMPARE(editor.colourAt(end + 1), expected);
        // Whatever was there keeps its colours.
        QCOMPARE(editor.colourAt(end - 1), last);
        QCOMPARE(editor.colourAt(end - 2), colourOf(598));
    }

    void aChosenColourStaysWhereItWasChosen()
    {
        // A colour without a style, chosen for the text typed next, is for that place and
        // the next edit only: text typed elsewhere takes the colour before it, and so does
        // text typed at the chosen place after that edit.
        RichTextBox &editor = *m_host->active->rtfText();
        m_host->fakeClipboard.text = QString::fromLatin1(markup(600, 600));
        EditCommands::Paste(*m_host);
        const ColourValue chosen = 0x123456;
        editor.setSelStart(300);
        editor.setSelColor(double(chosen));
        QCOMPARE(editor.SelColor(), chosen);
        editor.setSelStart(100);
        QCOMPARE(editor.SelColor(), colourOf(99));
        editor.setSelText(QStringLiteral("x"));
        QCOMPARE(editor.colourAt(100), colourOf(99));
        editor.setSelStart(300);
        QCOMPARE(editor.SelColor(), colourOf(298));
        editor.setSelText(QStringLiteral("y"));
        QCOMPARE(editor.colourAt(300), colourOf(298));
        QCOMPARE(editor.colourAt(301), colourOf(299));
    }

    void undoBringsBackTheNearestStyledColour()
    {
        // A removed character past the styles comes back in its style's colour, the
        // nearest one a style has, never a neighbour's colour or black.
        RichTextBox &editor = *m_host->active->rtfText();
        m_host->fakeClipboard.text = QString::fromLatin1(markup(600, 600));
        EditCommands::Paste(*m_host);
        const int at = 550;
        editor.setSelStart(at);
        editor.setSelLength(1);
        editor.setSelText(QString());
        EditorProbe::view(editor).SendScintilla(QsciScintillaBase::SCI_UNDO);
        QCOMPARE(editor.Text().size(), qsizetype(600));
        const ColourValue back = editor.colourAt(at);
        QVERIFY(back != colourOf(at - 1) && back != colourOf(at + 1));
        QVERIFY(back != 0);
        QCOMPARE(editor.colourAt(at - 1), colourOf(at - 1));
        QCOMPARE(editor.colourAt(at + 1), colourOf(at + 1));
    }

    void recolouringASelection()
    {
        // With every style taken, a selection recoloured shows the colour all the same;
        // recoloured again to a colour a style has, it shows that one.
        RichTextBox &editor = *m_host->active->rtfText();
        m_host->fakeClipboard.text = QString::fromLatin1(markup(600, 600));
        EditCommands::Paste(*m_host);
        editor.setSelStart(10);
        editor.setSelLength(20);
        editor.setSelColor(double(0xabcdef));
        for (int i = 10; i < 30; ++i)
            QCOMPARE(editor.colourAt(i), ColourValue(0xabcdef));
        QCOMPARE(editor.colourAt(9), colourOf(9));
        QCOMPARE(editor.colourAt(30), colourOf(30));
        editor.setSelColor(double(colourOf(0)));
        for (int i = 10; i < 30; ++i)
            QCOMPARE(editor.colourAt(i), colourOf(0));
    }

private:
    std::unique_ptr<FakeDocumentHost> m_host;
};

QTEST_MAIN(TestManyColours)
#include "tst_manycolours.moc"
