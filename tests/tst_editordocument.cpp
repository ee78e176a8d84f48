// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing the whole content: a fill that goes through shows the new text with nothing to
// undo, the caret at the start and the document at its save point; a fill that gives up
// half way leaves the old text, its history and its changes exactly as they were. Either
// way the editor goes on hearing of edits.
#include "EditorProbe.h"
#include "editor/EditorDocument.h"

#include <QTest>

#include <array>
#include <functional>
#include <vector>

namespace {

using Fill = std::function<bool(EditorDocument &)>;

bool addNew(EditorDocument &document)
{
    document.content().reserve(64);
    document.content().append("new ", 4);
    document.content().append("text", 4);
    return true;
}

bool startOver(EditorDocument &document)
{
    // As a load that finds the file in another encoding does: the first reading goes.
    document.content().append("first reading", 13);
    document.content().clear();
    document.content().append("new text", 8);
    return true;
}

bool giveUp(EditorDocument &document)
{
    document.content().append("part of the ne", 14);
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Fill)

class TestEditorDocument : public QObject
{
    Q_OBJECT

private slots:
    void replaceContent_data();
    void replaceContent();
    void observerSeesOnlyTheWholeContent_data();
    void observerSeesOnlyTheWholeContent();
};

void TestEditorDocument::replaceContent_data()
{
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("filled in pieces") << Fill(addNew) << true;
    QTest::newRow("cleared and filled again") << Fill(startOver) << true;
    QTest::newRow("given up half way") << Fill(giveUp) << false;
}

void TestEditorDocument::replaceContent()
{
    QFETCH(Fill, fill);
    QFETCH(bool, replaced);
    QsciScintilla editor;
    EditorDocument document(editor);
    // An edited document: something to undo, away from its save point, a selection inside.
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 8UL, "old text");
    editor.SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 3UL, ",");
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, 6, 2L);
    const quint64 changesBefore = document.changes();
    QVERIFY(changesBefore > 0);

    QCOMPARE(document.content().replace([&] { return fill(document); }), replaced);

    if (replaced) {
        QCOMPARE(document.text(), QStringLiteral("new text"));
        QVERIFY(!editor.isUndoAvailable());
        QVERIFY(!editor.isModified());
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 0L);
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETANCHOR), 0L);
        QVERIFY(document.changes() > changesBefore);
    } else {
        QCOMPARE(document.text(), QStringLiteral("old, text"));
        QVERIFY(editor.isModified());
        // The selection is where it was, anchor and caret.
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETANCHOR), 6L);
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 2L);
        QCOMPARE(document.changes(), changesBefore);
        editor.undo();
        QCOMPARE(document.text(), QStringLiteral("old text"));
        QVERIFY(!editor.isModified());
    }
    // The change notices are back on, and edits go into the history again.
    const quint64 changesAfter = document.changes();
    editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, ">");
    QVERIFY(document.changes() > changesAfter);
    QVERIFY(editor.isUndoAvailable());
}

void TestEditorDocument::observerSeesOnlyTheWholeContent_data()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("kept") << true;
    QTest::newRow("given up") << false;
}

void TestEditorDocument::observerSeesOnlyTheWholeContent()
{
    // What shows while the content is replaced (a load's first lines, coloured) is not the
    // document's yet: a copy kept elsewhere (recovery) hears of the whole new content
    // once, or of nothing when the old one stays.
    QFETCH(bool, kept);
    QsciScintilla editor;
    EditorDocument document(editor);
    document.setPlainText(QStringLiteral("old text"));
    std::vector<EditorDocument::Change> told;
    document.setChangeObserver(
        [&](const EditorDocument::Change &change) { told.push_back(change); });

    document.content().begin();
    document.content().append("first lines", 11);
    std::array<ColourValue, 256> red;
    red.fill(0x0000ff);
    document.recolourByByte(red);
    QVERIFY(told.empty());
    document.content().end(kept);
    if (kept) {
        QCOMPARE(told.size(), size_t(1));
        QCOMPARE(told.front().kind, EditorDocument::Change::Whole);
        QCOMPARE(told.front().length, 11);
    } else {
        QVERIFY(told.empty());
        QCOMPARE(document.text(), QStringLiteral("old text"));
    }
    // Edits are told again afterwards.
    editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, ">");
    QCOMPARE(told.back().kind, EditorDocument::Change::Insert);
}

QTEST_MAIN(TestEditorDocument)
#include "tst_editordocument.moc"
