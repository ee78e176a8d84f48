// SPDX-License-Identifier: GPL-3.0-or-later
// After a plain load the colouring is applied as the text is shown, read or edited. Whatever
// the order, every character must end in the colour of its class, and edits made before
// the colours were applied must not shift them onto the wrong characters.
#include "ClassColours.h"
#include "TestFiles.h"
#include "colouring/CharacterColouring.h"
#include "colouring/GetColors.h"
#include "editor/RichTextBox.h"

#include <QTest>

namespace {

using namespace classcolours;

QString script()
{
    QString text;
    for (int line = 0; line < 300; ++line)
        text +=
            QStringLiteral("if (a[%1] == b) { c = d + e - f%; $g!; } // caf\u00e9 :\r\n").arg(line);
    return text;
}

QString dump(const RichTextBox &editor)
{
    QStringList parts;
    for (int i = 0; i < editor.textLength(); ++i)
        parts << QString::number(editor.colourAt(i), 16);
    return parts.join(' ');
}

} // namespace

class TestDeferredColouring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetColors::fillFrom(kTable); }
    void editsBeforeTheColoursAreApplied_data();
    void editsBeforeTheColoursAreApplied();
    void shownEditorColoursWhatItDraws();
};

void TestDeferredColouring::editsBeforeTheColoursAreApplied_data()
{
    QTest::addColumn<int>("readFirst"); // a position read before the edit, or -1
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("insert in the middle") << -1 << 5000 << 0 << "xyz;(";
    QTest::newRow("insert at the start") << -1 << 0 << 0 << "ab";
    QTest::newRow("insert at the end") << -1 << -1 << 0 << "ab";
    QTest::newRow("delete across a read part") << 7000 << 6990 << 40 << "";
    QTest::newRow("replace before a read part") << 9000 << 100 << 3000 << "q";
    QTest::newRow("replace after a read part") << 100 << 9000 << 10 << "{}";
    QTest::newRow("delete everything after a read part") << 50 << 40 << -1 << "";
}

void TestDeferredColouring::editsBeforeTheColoursAreApplied()
{
    QFETCH(int, readFirst);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);

    const QString text = script();
    RichTextBox editor; // never shown: only reads and edits pull the colours in
    QString error;
    QVERIFY2(testfiles::loadBytes(editor, text.toUtf8(), &error), qPrintable(error));
    colourWholeText(editor);
    if (readFirst >= 0)
        QCOMPARE(editor.colourAt(readFirst), classColour(text.at(readFirst)));

    if (position < 0)
        position = int(text.size());
    if (removed < 0)
        removed = int(text.size()) - position;
    editor.setSelStart(position);
    editor.setSelLength(removed);
    editor.setSelText(inserted);

    // Inserted text takes the look of the character before it, as in a rich-text box.
    const QString edited = text.left(position) + inserted + text.mid(position + removed);
    QStringList expected;
    for (int i = 0; i < edited.size(); ++i) {
        const bool isInserted = i >= position && i < position + inserted.size();
        const QChar look = !isInserted    ? edited.at(i)
                           : position > 0 ? text.at(position - 1)
                                          : text.at(removed);
        expected << QString::number(classColour(look), 16);
    }
    QCOMPARE(editor.Text(), edited);
    QCOMPARE(dump(editor), expected.join(' '));
}

void TestDeferredColouring::shownEditorColoursWhatItDraws()
{
    RichTextBox editor;
    editor.resize(600, 400);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QString error;
    QVERIFY2(testfiles::loadBytes(editor, script().toUtf8(), &error), qPrintable(error));
    colourWholeText(editor); // leaves the last character selected: the view is at the end
    editor.grab();           // draws it
    // What was drawn carries its colours in Scintilla itself, before anything reads them.
    const long shownLine =
        editor.SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                             editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    const long shownStart =
        editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, shownLine);
    const int shownSemicolon = int(editor.rawBytes().indexOf(';', shownStart));
    QVERIFY(shownSemicolon >= 0);
    QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, shownSemicolon) != 0);
    // Every character, drawn or not, reads in its class colour.
    const QString text = editor.Text();
    QStringList expected;
    for (QChar c : text)
        expected << QString::number(classColour(c), 16);
    QCOMPARE(dump(editor), expected.join(' '));
}

QTEST_MAIN(TestDeferredColouring)
#include "tst_deferredcolouring.moc"
