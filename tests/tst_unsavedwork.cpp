// SPDX-License-Identifier: GPL-3.0-or-later
// Typed work is never thrown away without a question: the modified state and its mark in
// the caption, the question before a modified document closes, the one question before the
// frame closes, and the question before plain text is written over an RTF file.
#include "Fakes.h"
#include "TestFiles.h"

#include "documents/CloseQuestions.h"
#include "documents/FileCommands.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using B = MessageBox::Button;
using testfiles::contentOf;
using testfiles::writeFile;

// Drives documents and the main frame through fakes that stand in for the message box and the Save
// dialog: they give prepared answers and record what was asked. Apart from one fixed check of a
// caption, the tests come in pairs, a _data slot with the rows and the slot of the same name that
// runs once per row on a fresh host or frame. Picks and file names have to be queued before the
// action under test, because they are used up while it runs. The temporary directory is shared by
// all rows, so tests that look for a file delete it first.
class UnsavedWorkTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so a file written by one row is still there for the next;
    // the directory goes with its contents at the end.
    QTemporaryDir m_dir;

    // Runs a step on a document: "type:x", "undo", "redo", "save", "open:bytes".
    void step(FakeDocumentHost &host, frmDocument &document, const QString &what)
    {
        // The QVERIFY and QFAIL below leave only this helper: a failed step is recorded, but
        // modifiedState still goes on to its next step.
        RichTextBox &editor = *document.rtfText();
        // Both prefixes, "type:" and "open:", are five characters long, so mid(5) is the rest:
        // "type:ab" sends the keys a and b.
        if (what.startsWith("type:")) {
            QTest::keyClicks(&editor, what.mid(5));
        } else if (what == "undo") {
            editor.undo();
        } else if (what == "redo") {
            editor.redo();
        } else if (what == "save") {
            // Queued before the save, since a new document has no file name and SaveDocument needs
            // the dialog's answer while it runs.
            host.dialog.answers << m_dir.filePath("saved.cs");
            QVERIFY(FileCommands::SaveDocument(host, document));
        } else if (what.startsWith("open:")) {
            const QString path = m_dir.filePath("opened.cs");
            QVERIFY(writeFile(path, what.mid(5).toUtf8()));
            // open gets nothing but a path, so the host is told beforehand which document is
            // active.
            host.active = &document;
            host.open(path);
        } else {
            QFAIL(qPrintable("unknown step " + what));
        }
    }

private slots:
    // Runs before the other slots; if it fails, Qt Test skips them, so none works in a directory
    // that was not made.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void modifiedState_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("shown"); // the caption as the Window list shows it
        QTest::newRow("a new document") << QStringList{} << false << "Document 1";
        QTest::newRow("typed into") << QStringList{"type:ab"} << true << "Document 1*";
        // One undo has to take back both letters: with only the b undone, "a" would remain and the
        // document would still be modified.
        QTest::newRow("undone back to nothing")
            << QStringList{"type:ab", "undo"} << false << "Document 1";
        QTest::newRow("redone away again")
            << QStringList{"type:ab", "undo", "redo"} << true << "Document 1*";
        // The text goes to saved.cs, yet "Document 1" is still expected: this save clears the mark
        // without renaming the document.
        QTest::newRow("saved") << QStringList{"type:ab", "save"} << false << "Document 1";
        // Modified is measured against the saved text, not against an empty document: the file
        // holds "ab", the undo empties the editor, and so the mark returns.
        QTest::newRow("undone past the save")
            << QStringList{"type:ab", "save", "undo"} << true << "Document 1*";
        QTest::newRow("just opened") << QStringList{"open:x = 1\r\n"} << false << "@opened.cs";
        QTest::newRow("opened and typed")
            << QStringList{"open:x = 1\r\n", "type:y"} << true << "@opened.cs*";
        QTest::newRow("opened, typed, undone")
            << QStringList{"open:x = 1\r\n", "type:y", "undo"} << false << "@opened.cs";
    }
    void modifiedState()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, modified);
        QFETCH(QString, shown);
        // Turns "@opened.cs" into the full path of the file that step writes; "Document 1" holds
        // no "@" and stays as it is.
        shown.replace("@", m_dir.path() + "/");
        // A new host for each row starts the numbering again, so the rows can all expect "Document
        // 1".
        FakeDocumentHost host;
        host.CreateDocumentWindow();
        // The active document is asked for again at each step and once more after the loop, so
        // that a step that changes it cannot leave the checks on the wrong one.
        for (const QString &s : steps) {
            frmDocument *document = host.ActiveForm();
            step(host, *document, s);
        }
        frmDocument *document = host.ActiveForm();
        QCOMPARE(document->isModified(), modified);
        // This is Qt's own flag, which shows or hides the mark in the title, so it has to agree
        // with the document's state.
        QCOMPARE(document->isWindowModified(), modified);
        QCOMPARE(document->shownCaption(), shown);
        // Qt's mark is what the title bar shows; the caption itself never holds it.
        QCOMPARE(document->windowTitle(), document->caption() + "[*]");
        QVERIFY(!document->caption().endsWith('*'));
    }

    // Qt takes a single [*] in a window title as the place of its mark and a doubled one as the
    // literal characters. The [*] of the name is therefore doubled in windowTitle and one more is
    // added for the real mark, while both captions keep the name as given.
    void captionHoldingQtsMark()
    {
        frmDocument document;
        document.setCaption("/tmp/odd[*]name.cs");
        QCOMPARE(document.caption(), QString("/tmp/odd[*]name.cs"));
        QCOMPARE(document.shownCaption(), QString("/tmp/odd[*]name.cs"));
        QCOMPARE(document.windowTitle(), QString("/tmp/odd[*][*]name.cs[*]"));
    }

    void closeOneDocument_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QList<B>>("picks");
        QTest::addColumn<QStringList>("names"); // answers of the Save dialog
        QTest::addColumn<bool>("mayClose");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<bool>("written");
        QTest::newRow("unmodified: no question")
            << false << QList<B>{} << QStringList{} << true << 0 << false;
        QTest::newRow("Discard") << true << QList<B>{B::Discard} << QStringList{} << true << 0
                                 << false;
        QTest::newRow("Cancel") << true << QList<B>{B::Cancel} << QStringList{} << false << 0
                                << false;
        // No pick is queued, which stands for leaving the question without a button: it has to
        // count as Cancel, never as Discard.
        QTest::newRow("Escape") << true << QList<B>{} << QStringList{} << false << 0 << false;
        QTest::newRow("Save, name given")
            << true << QList<B>{B::Save} << QStringList{"@a.cs"} << true << 1 << true;
        QTest::newRow("Save, dialog cancelled")
            << true << QList<B>{B::Save} << QStringList{""} << false << 1 << false;
        // The folder "missing" is not made by these tests, so the dialog is answered but the write
        // fails; closing then would lose the typed text.
        QTest::newRow("Save, the save fails")
            << true << QList<B>{B::Save} << QStringList{"@missing/a.cs"} << false << 1 << false;
    }
    void closeOneDocument()
    {
        QFETCH(bool, typed);
        QFETCH(QList<B>, picks);
        QFETCH(QStringList, names);
        QFETCH(bool, mayClose);
        QFETCH(int, dialogs);
        QFETCH(bool, written);
        // The a.cs of "Save, name given" would otherwise still exist in a later row that expects
        // no file.
        QFile::remove(m_dir.filePath("a.cs"));
        FakeDocumentHost host;
        frmDocument *document = host.CreateDocumentWindow();
        if (typed)
            QTest::keyClicks(document->rtfText(), "work");
        host.messages.picks = picks;
        for (QString name : names)
            host.dialog.answers << name.replace("@", m_dir.path() + "/");
        QCOMPARE(CloseQuestions::mayClose(host, *document), mayClose);
        // The whole list is compared, so a second question, or one for an untouched document,
        // fails just as a wrong wording does.
        QCOMPARE(host.messages.choices,
                 typed ? QStringList{"Save changes to Document 1?"} : QStringList{});
        // Without typing nothing was asked and the recorded lists are empty, where first() must
        // not be called.
        if (typed) {
            QCOMPARE(host.messages.choiceButtons.first(),
                     (QList<B>{B::Save, B::Discard, B::Cancel}));
            QCOMPARE(host.messages.choiceDefaults.first(), B::Save);
        }
        QCOMPARE(int(host.dialog.shown.size()), dialogs);
        QCOMPARE(QFile::exists(m_dir.filePath("a.cs")), written);
        if (written)
            QCOMPARE(contentOf(m_dir.filePath("a.cs")), QByteArray("work"));
        // Whatever the answer, the text is still there until the window goes.
        QCOMPARE(document->rtfText()->Text(), typed ? QString("work") : QString());
        // mayClose gives an answer and does not reset the state: after Discard, typed is true and
        // written false, so the document is still modified; after a successful save it is not.
        QCOMPARE(document->isModified(), typed && !written);
    }

    void closeTheFrame_data()
    {
        QTest::addColumn<QList<bool>>("typed"); // per document
        QTest::addColumn<QList<B>>("picks");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("saved"); // files written
        // The second document has no typed text in these rows, so the question leaves it out, but
        // it keeps its number: 1 and 3 are listed.
        const QString both = "Save changes to these 2 documents?\n\nDocument 1\nDocument 3";
        QTest::newRow("nothing typed: closes at once")
            << QList<bool>{false, false} << QList<B>{} << QStringList{} << "" << true << 0;
        QTest::newRow("one typed: its own question")
            << QList<bool>{false, true} << QList<B>{B::Discard} << QStringList{}
            << "Save changes to Document 2?" << true << 0;
        QTest::newRow("two typed, Discard All")
            << QList<bool>{true, false, true} << QList<B>{B::DiscardAll} << QStringList{} << both
            << true << 0;
        QTest::newRow("two typed, Cancel") << QList<bool>{true, false, true} << QList<B>{B::Cancel}
                                           << QStringList{} << both << false << 0;
        // Neither typed document has a file yet, so Save All needs two names, one for each.
        QTest::newRow("two typed, Save All")
            << QList<bool>{true, false, true} << QList<B>{B::SaveAll}
            << QStringList{"@f1.cs", "@f3.cs"} << both << true << 2;
        // Save All is not all or nothing: f1.cs is written and stays, while the second dialog
        // keeps the frame open, hence one file and no close.
        QTest::newRow("two typed, Save All, second dialog cancelled")
            << QList<bool>{true, false, true} << QList<B>{B::SaveAll} << QStringList{"@f1.cs", ""}
            << both << false << 1;
    }
    void closeTheFrame()
    {
        QFETCH(QList<bool>, typed);
        QFETCH(QList<B>, picks);
        QFETCH(QStringList, names);
        QFETCH(QString, question);
        QFETCH(bool, closes);
        QFETCH(int, saved);
        for (const char *name : {"f1.cs", "f3.cs"})
            QFile::remove(m_dir.filePath(name));
        Fakes fakes;
        frmMain frame(fakes.factory());
        frame.resize(600, 400);
        // Without this the visibility check below would prove nothing: a frame never shown reports
        // false even when its close was refused.
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        for (bool t : typed) {
            frmDocument *document = frame.CreateDocumentWindow();
            if (t)
                QTest::keyClicks(document->rtfText(), "work");
        }
        fakes.messageBox->picks = picks;
        for (QString name : names)
            fakes.dialog->answers << name.replace("@", m_dir.path() + "/");
        frame.close();
        QCOMPARE(fakes.messages.choices,
                 question.isEmpty() ? QStringList{} : QStringList{question});
        QCOMPARE(frame.isVisible(), !closes);
        // A refused close keeps the unmodified documents too: after Cancel all three windows are
        // still there.
        QCOMPARE(int(frame.mdiArea()->subWindowList().size()), closes ? 0 : int(typed.size()));
        // The placement is saved only by a close that happens.
        QCOMPARE(fakes.settings->values.contains("Tintpad/Settings/MainLeft"), closes);
        // exists adds 0 or 1 for each name, so the sum is the number of files written.
        int written = 0;
        for (const char *name : {"f1.cs", "f3.cs"})
            written += QFile::exists(m_dir.filePath(name));
        QCOMPARE(written, saved);
    }

    void logout_data()
    {
        // False means that the user may not be asked, so commitData has to let the logout go on
        // without a question.
        QTest::addColumn<bool>("interaction");
        QTest::addColumn<QList<B>>("picks");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("typedAfter"); // the logout did not happen and typing went on
        QTest::newRow("no question allowed") << false << QList<B>{} << true << 0 << false;
        QTest::newRow("Cancel stops the logout")
            << true << QList<B>{B::Cancel} << false << 1 << false;
        QTest::newRow("Discard lets it go on")
            << true << QList<B>{B::Discard} << true << 1 << false;
        // The answer covers only the text as it stood then; what is typed afterwards is new work.
        QTest::newRow("Discard, then typed: closing asks again")
            << true << QList<B>{B::Discard} << true << 1 << true;
    }
    void logout()
    {
        QFETCH(bool, interaction);
        QFETCH(QList<B>, picks);
        QFETCH(bool, goesOn);
        QFETCH(int, questions);
        QFETCH(bool, typedAfter);
        Fakes fakes;
        // This frame is never shown; Qt sends the close event to a hidden window as well, so
        // close() below still leads to the question.
        frmMain frame(fakes.factory());
        frmDocument *document = frame.CreateDocumentWindow();
        QTest::keyClicks(document->rtfText(), "work");
        fakes.messageBox->picks = picks;
        QCOMPARE(frame.commitData(interaction), goesOn);
        QCOMPARE(int(fakes.messages.choices.size()), questions);
        // The document stays until the session really ends; an answered logout asks no more.
        QCOMPARE(frame.documents().size(), 1);
        if (typedAfter)
            QTest::keyClicks(document->rtfText(), " more");
        frame.close();
        // Closing adds a question unless the logout was answered and nothing was typed since.
        // Cancel gives 1 + 1 = 2, Discard 1 + 0 = 1, Discard with more typing 1 + 1 = 2, and no
        // interaction 0 + 1 = 1.
        QCOMPARE(int(fakes.messages.choices.size()),
                 questions + (goesOn && interaction && !typedAfter ? 0 : 1));
    }

    void saveOverRtf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("saveAs"); // Save As onto the same name instead of Save
        QTest::addColumn<QList<B>>("picks");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QByteArray>("expected"); // of the opened file afterwards
        QTest::addColumn<bool>("otherWritten");
        // Read as text this is "bold text": the space after \b only ends the control word, the one
        // before "text" counts. With the typed "!" a plain save writes "bold text!".
        const QByteArray rtf = "{\\rtf1 {\\b bold} text}";
        // This file is called doc.rtf as well, so it is the content that decides about the
        // question, not the extension.
        QTest::newRow("plain text: no question")
            << QByteArray("x = 1") << false << QList<B>{} << QStringList{} << false
            << QByteArray("x = 1!") << false;
        QTest::newRow("rtf, Save as plain text")
            << rtf << false << QList<B>{B::SaveAsPlain} << QStringList{} << true
            << QByteArray("bold text!") << false;
        QTest::newRow("rtf, Cancel")
            << rtf << false << QList<B>{B::Cancel} << QStringList{} << true << rtf << false;
        // The pick leads on to the dialog, whose answer receives the text; doc.rtf has to keep its
        // RTF bytes.
        QTest::newRow("rtf, Save As elsewhere") << rtf << false << QList<B>{B::SaveAs}
                                                << QStringList{"@other.cs"} << true << rtf << true;
        // The dialog comes first here, and the question follows because the chosen name is the RTF
        // file itself.
        QTest::newRow("rtf, Save As onto itself asks too")
            << rtf << true << QList<B>{B::Cancel} << QStringList{"@doc.rtf"} << true << rtf
            << false;
    }
    void saveOverRtf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, saveAs);
        QFETCH(QList<B>, picks);
        QFETCH(QStringList, names);
        QFETCH(bool, asks);
        QFETCH(QByteArray, expected);
        QFETCH(bool, otherWritten);
        const QString path = m_dir.filePath("doc.rtf");
        QFile::remove(m_dir.filePath("other.cs"));
        QVERIFY(writeFile(path, bytes));
        FakeDocumentHost host;
        frmDocument *document = host.open(path);
        // Makes sure the key is appended, wherever opening left the caret: "x = 1" becomes "x =
        // 1!".
        document->rtfText()->moveToEnd();
        QTest::keyClicks(document->rtfText(), "!");
        host.messages.picks = picks;
        for (QString name : names)
            host.dialog.answers << name.replace("@", m_dir.path() + "/");
        saveAs ? FileCommands::SaveAs(host) : FileCommands::Save(host);
        // Exactly one entry at most: saving elsewhere must not bring up a second question.
        QCOMPARE(host.messages.choices,
                 asks ? QStringList{"Saving writes plain text: the formatting of doc.rtf is lost."}
                      : QStringList{});
        if (asks)
            QCOMPARE(host.messages.choiceButtons.first(),
                     (QList<B>{B::SaveAsPlain, B::SaveAs, B::Cancel}));
        QCOMPARE(contentOf(path), expected);
        QCOMPARE(QFile::exists(m_dir.filePath("other.cs")), otherWritten);
        // No row, the cancelled ones included, may leave a message beside the question.
        QVERIFY(host.messages.texts.isEmpty());
    }
};

// The tests create widgets, which need the QApplication that this macro sets up.
QTEST_MAIN(UnsavedWorkTest)
#include "tst_unsavedwork.moc"
