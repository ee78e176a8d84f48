// SPDX-License-Identifier: GPL-3.0-or-later
// After a plain load the colouring is applied as the text is shown, read or edited. Whatever
// the order, every character must end in the colour of its class, and edits made before
// the colours were applied must not shift them onto the wrong characters.
#include "ClassColours.h"
#include "EditorTestFiles.h"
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

// A shown editor holding script(), coloured as Open leaves it.
bool openShown(RichTextBox &editor)
{
    editor.resize(600, 400);
    editor.show();
    QString error;
    if (!QTest::qWaitForWindowExposed(&editor) ||
        !testfiles::loadBytes(editor, script().toUtf8(), &error))
        return false;
    colourWholeText(editor);
    return true;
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
    void shownEditorWritesTheRestAfterItsFirstScreen();
    void caretMovedBeforeTheRestIsWrittenWritesItFirst();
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
    QCOMPARE(colourDump(editor), expected.join(' '));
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
    const int shownSemicolon = int(editor.Text().toUtf8().indexOf(';', shownStart));
    QVERIFY(shownSemicolon >= 0);
    QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, shownSemicolon) != 0);
    // Every character, drawn or not, reads in its class colour.
    QCOMPARE(colourDump(editor), classDump(editor.Text()));
}

void TestDeferredColouring::shownEditorWritesTheRestAfterItsFirstScreen()
{
    // Scintilla lays out the whole text in idle time after a load; a line it reaches while
    // its colours still wait is measured as one long run, many times slower.
    RichTextBox editor;
    QVERIFY(openShown(editor));
    // Edited before the first screen: the waiting colours must stay on their characters.
    editor.setSelStart(10);
    editor.setSelText(QStringLiteral("(;"));
    editor.moveToEnd();
    editor.grab();
    const int length = int(editor.Text().toUtf8().size());
    QTRY_COMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), long(length));
    // Scintilla's own style bytes, read before anything pulls colours in through the editor.
    QList<long> written;
    for (int pos = 0; pos < length; ++pos)
        written << editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos);
    const QString text = editor.Text();
    QStringList expected;
    for (int i = 0; i < text.size(); ++i)
        expected << QString::number(classColour(i >= 10 && i < 12 ? text.at(9) : text.at(i)), 16);
    QCOMPARE(colourDump(editor), expected.join(' '));
    QList<long> read;
    for (int pos = 0; pos < length; ++pos)
        read << editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos);
    QCOMPARE(written, read);
}

void TestDeferredColouring::caretMovedBeforeTheRestIsWrittenWritesItFirst()
{
    // A caret moved into text not yet wrapped makes Scintilla lay out the rest at once;
    // the colours must be in before that, or every line is measured as one long run.
    RichTextBox editor;
    QVERIFY(openShown(editor));
    editor.grab();
    const long length = long(editor.Text().toUtf8().size());
    QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) < length);
    editor.SendScintilla(QsciScintillaBase::SCI_LINEUP); // no event loop turn in between
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), length);
    QCOMPARE(colourDump(editor), classDump(editor.Text()));
}

QTEST_MAIN(TestDeferredColouring)
#include "tst_deferredcolouring.moc"
