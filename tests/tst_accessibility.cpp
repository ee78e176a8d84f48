// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns of the editor: its caret, selection and text by boundary in
// whole characters, and edits made through it, after real key presses on a shown editor.
// (The insert, remove and caret events carry offsets from the same line index; offscreen
// there is no accessibility bridge to deliver them: e2e/test_accessibility.py hears them
// through a real client.)
#include "EditorProbe.h"
#include "editor/AccessibleRichTextBox.h"
#include "editor/RichTextBox.h"

#include <QAccessible>
#include <QTest>

namespace {

// Whole characters in the first units code units of text.
int characters(const QString &text, int units)
{
    return int(QStringView(text).left(units).toUcs4().size());
}

const QString kText = QString::fromUtf8("ab\r\ncaf\u00e9 \u6f22\U0001F600 word\r\nend");

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_editor = std::make_unique<RichTextBox>();
        m_editor->resize(500, 300);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
        m_editor->setPlainContent(kText);
        m_text = EditorProbe::accessible(*m_editor)->textInterface();
    }

    void cleanup() { m_editor.reset(); }

    // QScintilla's own accessible object counts the characters from the document's start
    // on every repaint and caret move; the editor's is the one Qt hands out.
    void theEditorsOwnInterface()
    {
        QAccessibleInterface *accessible = EditorProbe::accessible(*m_editor);
        QVERIFY(dynamic_cast<AccessibleRichTextBox *>(accessible));
        QVERIFY(accessible->textInterface());
        QVERIFY(accessible->editableTextInterface());
        QCOMPARE(accessible->textInterface()->characterCount(),
                 characters(kText, int(kText.size())));
    }

    void caretAndSelectionAfterKeys()
    {
        const int end = characters(kText, int(kText.size()));
        QTest::keyClick(m_editor.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(m_text->cursorPosition(), end);
        QTest::keyClicks(m_editor.get(), "x");
        QCOMPARE(m_text->cursorPosition(), end + 1);
        QTest::keyClick(m_editor.get(), Qt::Key_Backspace);
        QCOMPARE(m_text->cursorPosition(), end);
        QTest::keyClick(m_editor.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(m_text->cursorPosition(), 0);
        // Behind the blank after "caf\u00e9", three characters (four code units) to the right.
        m_editor->setSelStart(int(kText.indexOf(u' ')));
        const int afterCafe = characters(kText, int(kText.indexOf(u' ')));
        QCOMPARE(m_text->cursorPosition(), afterCafe);
        QTest::keyClick(m_editor.get(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(m_editor.get(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(m_editor.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(m_text->selectionCount(), 1);
        int start = -1, stop = -1;
        m_text->selection(0, &start, &stop);
        QCOMPARE(m_text->text(start, stop), QString::fromUtf8(" \u6f22\U0001F600"));
        QCOMPARE(stop - start, 3);
        // From the line break at the end of the line, the caret cannot stop inside the pair.
        const int lineEnd = characters(kText, int(kText.indexOf(u"\r\nend")));
        m_text->setCursorPosition(lineEnd + 1);
        QCOMPARE(m_text->cursorPosition(), lineEnd + 2);
        QCOMPARE(m_editor->SelStart(), int(kText.indexOf(u"end")));
    }

    void textByBoundary_data()
    {
        QTest::addColumn<QString>("at"); // the text the offset is in, its first character
        QTest::addColumn<int>("boundary");
        QTest::addColumn<QString>("expectedAt");
        QTest::addColumn<QString>("expectedBefore");
        QTest::addColumn<QString>("expectedAfter");
        QTest::newRow("character") << "\U0001F600" << int(QAccessible::CharBoundary) << "\U0001F600"
                                   << "\u6f22"
                                   << " ";
        QTest::newRow("word") << "word" << int(QAccessible::WordBoundary) << "word"
                              << " "
                              << "\r\n";
        QTest::newRow("line") << "caf" << int(QAccessible::LineBoundary)
                              << QString::fromUtf8("caf\u00e9 \u6f22\U0001F600 word\r\n")
                              << "ab\r\n"
                              << "end";
        QTest::newRow("whole text") << "end" << int(QAccessible::NoBoundary) << kText << ""
                                    << "";
    }

    void textByBoundary()
    {
        QFETCH(QString, at);
        QFETCH(int, boundary);
        QFETCH(QString, expectedAt);
        QFETCH(QString, expectedBefore);
        QFETCH(QString, expectedAfter);
        QAccessibleTextInterface *text = m_text;
        const int offset = characters(kText, int(kText.indexOf(at)));
        const auto type = QAccessible::TextBoundaryType(boundary);
        int start = -1, end = -1;
        const QString found = text->textAtOffset(offset, type, &start, &end);
        QCOMPARE(found, expectedAt);
        QCOMPARE(text->text(start, end), found);
        QCOMPARE(text->textBeforeOffset(offset, type, &start, &end), expectedBefore);
        QCOMPARE(text->textAfterOffset(offset, type, &start, &end), expectedAfter);
    }

    void editorNamedForItsWindow_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("new document") << "Document 3[*]"
                                      << "Document 3";
        QTest::newRow("a path") << "/home/me/a b.cs[*]"
                                << "/home/me/a b.cs";
        QTest::newRow("the mark as text") << "/tmp/x[*][*].cs[*]"
                                          << "/tmp/x[*].cs";
        QTest::newRow("no title") << ""
                                  << "";
    }

    // Named as its window's caption, whatever that becomes.
    void editorNamedForItsWindow()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Document 1[*]"));
        auto *editor = new RichTextBox(&window);
        QAccessibleInterface *accessible = EditorProbe::accessible(*editor);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Document 1"));
        window.setWindowTitle(title);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // One given on purpose wins.
        editor->setAccessibleName(QStringLiteral("Script"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Script"));
    }

    void editingThroughTheInterface()
    {
        QAccessibleEditableTextInterface *edit =
            EditorProbe::accessible(*m_editor)->editableTextInterface();
        const int word = characters(kText, int(kText.indexOf(u"word")));
        edit->replaceText(word, word + 4, QStringLiteral("text"));
        edit->insertText(0, QString::fromUtf8("\u00e9"));
        edit->deleteText(1, 3); // "ab"
        QCOMPARE(m_editor->Text(),
                 QString::fromUtf8("\u00e9\r\ncaf\u00e9 \u6f22\U0001F600 text\r\nend"));
    }

private:
    std::unique_ptr<RichTextBox> m_editor;
    QAccessibleTextInterface *m_text = nullptr;
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
