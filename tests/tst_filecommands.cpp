// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's commands against a fake dialog and a fake host: cancels, the caption
// rules, where each save goes, and the placeholders.
#include "TestFiles.h"
#include "Fakes.h"

#include "colouring/GetColors.h"
#include "documents/FileCommands.h"
#include "editor/RichTextBox.h"
#include "shell/frmMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

using testfiles::scriptFixture;
using testfiles::contentOf;
using testfiles::writeFile;

// Descriptions and patterns alternate, separated by bars, here two pairs. The check below compares
// the whole string, so a change to the commands' filter text has to be repeated here exactly.
const QString kFilter = QStringLiteral("Script Files (*.cs)|*.cs|All Files (*.*)|*.*");

// Every dialog a command showed asked in the one way all three file commands share.
void checkDialogSettings(const FakeCommonDialog &dialog)
{
    // An empty list passes this loop, so the number of dialogs has to be checked separately. A
    // failing QCOMPARE returns from this helper only; the calling test is marked as failed but
    // runs on.
    for (const auto &shown : dialog.shown) {
        QCOMPARE(shown.filter, kFilter);
        QCOMPARE(shown.cancelError, false);
        // Commands on one host share its dialog, so a name left by an earlier command would show
        // up here from the second dialog on.
        QVERIFY2(shown.nameBefore.isEmpty(), qPrintable("an earlier name was still set: " + shown.nameBefore));
    }
}

} // namespace

// Tests of the static FileCommands functions, most of them through a FakeDocumentHost. The usual
// course is to queue the dialog's answers, run a command, then compare the dialogs shown, the
// messages, the caption and the files on disk. Qt Test runs each private slot as a test, with
// init() and cleanup() around each data row; a slot ending in _data supplies the rows for the test
// of the same name.
class TestFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newCreatesAWindowEachTime();
    void open_data();
    void open();
    void openAfterAnEarlierOpenNeverReusesTheName();
    void openColoursByClass();
    void openRtfKeepsItsLookButRecolours();
    void openThatFailsLeavesNoWindow_data();
    void openThatFailsLeavesNoWindow();
    void save_data();
    void save();
    void saveOnANewDocumentAsksEveryTime();
    void saveOnAnOpenedFileWritesStraightBack();
    void saveAs_data();
    void saveAs();
    void saveAsMovesLaterSaves();
    void withoutADocumentSaveAndSaveAsDoNothing();
    void placeholders_data();
    void placeholders();

private:
    // Owned by the fixture: created in init(), deleted in cleanup(), and null between rows.
    QTemporaryDir *m_dir = nullptr;
    // The working directory to go back to in cleanup().
    QString m_oldCurrent;
};

// A new folder for each row lets tests create fixed names such as "fifo", "sub" or "Documents"
// without clashing with the row before, and lets them compare the folder's complete file list.
void TestFileCommands::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // A caption that is not "Document n" is a path; relative ones land here.
    m_oldCurrent = QDir::currentPath();
    // The old directory has to be read before this call, or cleanup() would have nothing to return
    // to. Captions such as "Documen" in save_data() count on this folder being current.
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestFileCommands::cleanup()
{
    // Leave the folder before it is deleted; otherwise the process would be left with a current
    // directory that no longer exists, and relative paths would fail.
    QDir::setCurrent(m_oldCurrent);
    // Deleting the QTemporaryDir also removes the folder and what the test put in it.
    delete m_dir;
    m_dir = nullptr;
}

void TestFileCommands::newCreatesAWindowEachTime()
{
    FakeDocumentHost host;
    FileCommands::New(host);
    FileCommands::New(host);
    QCOMPARE(host.windowCount(), 2);
    // The newest window is the active one and takes the next number.
    QCOMPARE(host.ActiveForm()->caption(), QStringLiteral("Document 2"));
    QVERIFY(host.dialog.shown.empty());
}

void TestFileCommands::openThatFailsLeavesNoWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("messagePart");
    // Here the file exists and only its size is wrong; "gone.cs" in the next row is never created.
    QTest::newRow("over 2 GB") << "huge.cs"
                               << "at most 2 GB";
    QTest::newRow("missing") << "gone.cs"
                             << "does not exist";
    QTest::newRow("a folder") << "folder"
                              << "folder";
}

// In the frame, File > Open of a file that cannot be loaded says why and leaves no empty
// "Document n" window for it; the documents open before stay.
void TestFileCommands::openThatFailsLeavesNoWindow()
{
    QFETCH(QString, name);
    QFETCH(QString, messagePart);
    QFile huge(m_dir->filePath(QStringLiteral("huge.cs")));
    // One byte above the limit: 2 * 2^30 + 1 = 2147483649. The qint64 cast is needed because 2 <<
    // 30 does not fit a 32-bit int. resize() extends the file without writing its contents, so the
    // test stays quick.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(2) << 30) + 1)); // sparse
    huge.close();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    Fakes fakes;
    // The real frame stands in for the fake host here, since its own handling of the window is
    // under test. The fakes are declared first and so outlive the frame.
    frmMain frame(fakes.factory());
    frame.CreateDocumentWindow();
    fakes.dialog->answers << m_dir->filePath(name);
    FileCommands::Open(frame);
    // QTRY_COMPARE keeps the event loop running while it waits, so the window and the message may
    // be dealt with after Open() has returned.
    QTRY_COMPARE(frame.documents().size(), 1);
    // The count alone could not tell which window survived; the caption shows that it is the one
    // created before Open().
    QCOMPARE(frame.documents().first()->caption(), QStringLiteral("Document 1"));
    QTRY_COMPARE(fakes.messageBox->texts.size(), 1);
    QVERIFY2(fakes.messageBox->texts.first().contains(messagePart),
             qPrintable(fakes.messageBox->texts.first()));
}

void TestFileCommands::open_data()
{
    // Rows are built before init() runs, while m_dir is still null. The folder is therefore
    // written as %1 and filled in by the test itself.
    QTest::addColumn<QString>("answer"); // %1 is the temporary folder
    QTest::addColumn<QString>("expectedCaption");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("messagePart"); // empty: no message

    const QString script = scriptFixture(QStringLiteral("colours.cs"));
    // The test creates "Document 1" first, so the window that Open adds is "Document 2". An empty
    // answer stands for Cancel.
    QTest::newRow("cancel leaves the empty window") << "" << "Document 2" << "" << "";
    QTest::newRow("a script loads, caption is its path")
        << script << script << QStringLiteral("a;b{c\r\n;; {x\r\n") << "";
    QTest::newRow("a missing file is reported") << "%1/gone.cs" << "Document 2" << "" << "does not exist";
    QTest::newRow("a folder is reported") << "%1" << "Document 2" << "" << "folder";
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // The command has to notice the file type first, or the test would hang.
    QTest::newRow("a FIFO is reported, never waited on") << "%1/fifo" << "Document 2" << "" << "not a regular file";
}

void TestFileCommands::open()
{
    QFETCH(QString, answer);
    QFETCH(QString, expectedCaption);
    QFETCH(QString, expectedText);
    QFETCH(QString, messagePart);
    // mkfifo() takes bytes in the file system's encoding, hence encodeName(). The FIFO is made for
    // each row, though only one row opens it.
    QVERIFY(::mkfifo(QFile::encodeName(m_dir->filePath("fifo")).constData(), 0600) == 0);
    answer.replace(QStringLiteral("%1"), m_dir->path());

    FakeDocumentHost host;
    FileCommands::New(host); // Open adds a window whatever is open already
    host.dialog.answers << answer;
    FileCommands::Open(host);

    QCOMPARE(host.windowCount(), 2);
    QCOMPARE(int(host.dialog.shown.size()), 1);
    QCOMPARE(host.dialog.shown[0].kind, QStringLiteral("Open"));
    QCOMPARE(host.dialog.shown[0].title, QStringLiteral("Open"));
    checkDialogSettings(host.dialog);
    frmDocument *document = host.ActiveForm();
    QCOMPARE(document->caption(), expectedCaption);
    QCOMPARE(document->rtfText()->Text(), expectedText);
    if (messagePart.isEmpty()) {
        QCOMPARE(host.messages.texts, QStringList());
    } else {
        // A failed load gives exactly one message, which names the path as well as the reason.
        QCOMPARE(host.messages.texts.size(), 1);
        QVERIFY2(host.messages.texts[0].contains(answer), qPrintable(host.messages.texts[0]));
        QVERIFY2(host.messages.texts[0].contains(messagePart), qPrintable(host.messages.texts[0]));
        QCOMPARE(host.messages.titles[0], QStringLiteral("Tintpad"));
    }
}

void TestFileCommands::openAfterAnEarlierOpenNeverReusesTheName()
{
    FakeDocumentHost host;
    // Two answers, used in order: the first Open loads the script, the second is cancelled. The
    // second window must stay empty, with its own number and nothing from the first file.
    host.dialog.answers << scriptFixture(QStringLiteral("colours.cs")) << "";
    FileCommands::Open(host);
    FileCommands::Open(host);
    QCOMPARE(host.windowCount(), 2);
    checkDialogSettings(host.dialog);
    QCOMPARE(host.ActiveForm()->caption(), QStringLiteral("Document 2"));
    QCOMPARE(host.ActiveForm()->rtfText()->Text(), QString());
}

void TestFileCommands::openColoursByClass()
{
    // The settings are numbers held as text, in decimal or in &H...& hexadecimal: 255 is 0x0000ff,
    // 65280 is 0x00ff00. They must be set before Open, which applies the colours while loading.
    GetColors::SemicolonColor = QStringLiteral("255");
    GetColors::OpenBraceColor = QStringLiteral("65280");
    GetColors::OtherColor = QStringLiteral("&HFF0000&");
    FakeDocumentHost host;
    host.dialog.answers << scriptFixture(QStringLiteral("colours.cs"));
    FileCommands::Open(host);

    const RichTextBox *editor = host.ActiveForm()->rtfText();
    const QString text = editor->Text();
    QCOMPARE(text, QStringLiteral("a;b{c\r\n;; {x\r\n"));
    // Each character is checked, line ends and spaces included; those count as "other". In this
    // text the semicolons are at 1, 7 and 8 and the braces at 3 and 10.
    for (int i = 0; i < text.size(); ++i) {
        const ColourValue expected = text[i] == ';' ? 0x0000ff : text[i] == '{' ? 0x00ff00 : 0xff0000;
        QVERIFY2(editor->colourAt(i) == expected,
                 qPrintable(QStringLiteral("character %1 (%2) has colour %3")
                                .arg(i)
                                .arg(int(text[i].unicode()))
                                .arg(editor->colourAt(i), 6, 16, QLatin1Char('0'))));
    }
    // These are static and shared by all tests in the program, so they are emptied again for the
    // tests that follow.
    GetColors::SemicolonColor.clear();
    GetColors::OpenBraceColor.clear();
    GetColors::OtherColor.clear();
}

void TestFileCommands::openRtfKeepsItsLookButRecolours()
{
    GetColors::SemicolonColor = QStringLiteral("255");
    GetColors::OpenBraceColor = QStringLiteral("65280");
    GetColors::OtherColor = QStringLiteral("&HFF0000&");
    FakeDocumentHost host;
    const QString path = scriptFixture(QStringLiteral("styled.rtf"));
    host.dialog.answers << path;
    FileCommands::Open(host);
    // The colours are already in the text once Open returns, so the shared settings can be cleared
    // before the checks; a failing check then cannot leave them set.
    GetColors::SemicolonColor.clear();
    GetColors::OpenBraceColor.clear();
    GetColors::OtherColor.clear();

    QCOMPARE(host.ActiveForm()->caption(), path);
    const RichTextBox *editor = host.ActiveForm()->rtfText();
    const QString text = editor->Text();
    // The offsets used below count \r and \n as one character each: "Head" is 0 to 3, the
    // semicolon 4, the line end 5 and 6, x 7, the brace 8.
    QVERIFY2(text.startsWith(QStringLiteral("Head;\r\nx{y")), qPrintable(text));
    // The file's fonts, sizes and styles stay; its colours give way to the classes'.
    const CharFormat head = editor->formatAt(0);
    QCOMPARE(head.font, QStringLiteral("Times New Roman"));
    QCOMPARE(head.pointSize, 20);
    QCOMPARE(head.bold, false);
    QCOMPARE(head.italic, true);
    QCOMPARE(head.colour, ColourValue(0xff0000));
    QCOMPARE(editor->formatAt(4).colour, ColourValue(0x0000ff)); // ;
    QCOMPARE(editor->formatAt(4).italic, true);
    const CharFormat brace = editor->formatAt(8);
    QCOMPARE(brace.colour, ColourValue(0x00ff00));
    QCOMPARE(brace.font, QStringLiteral("Courier New"));
    QCOMPARE(brace.pointSize, 12);
    QCOMPARE(brace.bold, true);
    QCOMPARE(brace.underline, true);
    // The x before the brace shares its underline but belongs to the "other" class, so style and
    // colour are seen to be independent.
    QCOMPARE(editor->formatAt(7).underline, true);
    QCOMPARE(editor->formatAt(7).colour, ColourValue(0xff0000));
}

void TestFileCommands::save_data()
{
    // The caption alone decides: if its first eight characters are exactly "Document", Save asks
    // for a name; otherwise the caption is used as the path.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("answer");       // the dialog's answer; empty: Cancel
    QTest::addColumn<bool>("asks");            // a dialog titled "Save" appears
    QTest::addColumn<QString>("writtenFile");  // relative to the folder; empty: nothing written

    QTest::newRow("new document, cancel") << "Document 1" << "" << true << "";
    QTest::newRow("new document, a name") << "Document 1" << "%1/new.cs" << true << "new.cs";
    QTest::newRow("caption is a path") << "%1/old.cs" << "" << false << "old.cs";
    // The comparison is case-sensitive, so this caption is a file name, relative to the temporary
    // folder.
    QTest::newRow("lower-case document is a path") << "document 1" << "" << false << "document 1";
    QTest::newRow("seven characters are a path") << "Documen" << "" << false << "Documen";
    // The eight-character rule sees no difference between this path and a new document.
    QTest::newRow("path beginning Documents asks, cancel") << "Documents/x.cs" << "" << true << "";
    QTest::newRow("path beginning Documents asks, a name")
        << "Documents/x.cs" << "%1/chosen.cs" << true << "chosen.cs";
}

void TestFileCommands::save()
{
    QFETCH(QString, caption);
    QFETCH(QString, answer);
    QFETCH(bool, asks);
    QFETCH(QString, writtenFile);
    caption.replace(QStringLiteral("%1"), m_dir->path());
    answer.replace(QStringLiteral("%1"), m_dir->path());
    // With this folder present, a direct save to "Documents/x.cs" could succeed, and the check of
    // its contents below would catch it.
    QVERIFY(QDir(m_dir->path()).mkdir("Documents"));

    FakeDocumentHost host;
    FileCommands::New(host);
    frmDocument *document = host.ActiveForm();
    document->setCaption(caption);
    // The text goes in with a bare \n and is expected on disk as \r\n.
    document->rtfText()->setPlainContent(QStringLiteral("x;\ny"));
    host.dialog.answers << answer;
    FileCommands::Save(host);

    QCOMPARE(int(host.dialog.shown.size()), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(host.dialog.shown[0].kind, QStringLiteral("Save"));
        QCOMPARE(host.dialog.shown[0].title, QStringLiteral("Save"));
        checkDialogSettings(host.dialog);
    }
    QCOMPARE(document->caption(), caption); // Save never changes the caption
    QCOMPARE(host.messages.texts, QStringList());
    QStringList expected;
    if (!writtenFile.isEmpty())
        expected << writtenFile;
    // QDir::Files leaves out the Documents folder. Comparing the complete list also catches a file
    // written under an unexpected name.
    const QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
    QCOMPARE(files, expected);
    QCOMPARE(QDir(m_dir->filePath("Documents")).entryList(QDir::Files), QStringList());
    if (!writtenFile.isEmpty())
        QCOMPARE(contentOf(m_dir->filePath(writtenFile)), QByteArray("x;\r\ny"));
}

void TestFileCommands::saveOnANewDocumentAsksEveryTime()
{
    FakeDocumentHost host;
    FileCommands::New(host);
    RichTextBox *editor = host.ActiveForm()->rtfText();
    editor->setPlainContent(QStringLiteral("first"));
    // Save leaves the caption as "Document 1", so each of the three saves asks again and takes the
    // next answer; the empty one in the middle is a cancel.
    host.dialog.answers << m_dir->filePath("a.cs") << "" << m_dir->filePath("b.cs");
    FileCommands::Save(host);
    editor->setPlainContent(QStringLiteral("second"));
    FileCommands::Save(host); // cancelled: the name from before is not reused
    editor->setPlainContent(QStringLiteral("third"));
    FileCommands::Save(host);

    QCOMPARE(int(host.dialog.shown.size()), 3);
    checkDialogSettings(host.dialog);
    QCOMPARE(host.ActiveForm()->caption(), QStringLiteral("Document 1"));
    // Still "first": the cancelled save of "second" did not fall back on the earlier name.
    QCOMPARE(contentOf(m_dir->filePath("a.cs")), QByteArray("first"));
    QCOMPARE(contentOf(m_dir->filePath("b.cs")), QByteArray("third"));
}

void TestFileCommands::saveOnAnOpenedFileWritesStraightBack()
{
    const QString path = m_dir->filePath("script.cs");
    QVERIFY(writeFile(path, "old;\r\n"));
    FakeDocumentHost host;
    host.dialog.answers << path;
    FileCommands::Open(host);
    RichTextBox *editor = host.ActiveForm()->rtfText();
    // Put the insertion point at the end, so that the next line adds text and replaces nothing.
    editor->setSelStart(editor->textLength());
    editor->setSelText(QStringLiteral("new {\nline"));
    FileCommands::Save(host);

    QCOMPARE(int(host.dialog.shown.size()), 1); // only Open's
    QCOMPARE(host.ActiveForm()->caption(), path);
    // The \r\n from the file is kept without being doubled, and the inserted \n is written as
    // \r\n.
    QCOMPARE(contentOf(path), QByteArray("old;\r\nnew {\r\nline"));
    QCOMPARE(host.messages.texts, QStringList());
}

void TestFileCommands::saveAs_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expectedCaption");
    QTest::addColumn<QString>("messagePart");

    // The caption changes only when the file was written; a cancel or a failed save keeps
    // "Document 1".
    QTest::newRow("cancel") << "" << "Document 1" << "";
    QTest::newRow("a name becomes the caption") << "%1/as.cs" << "%1/as.cs" << "";
    QTest::newRow("missing folder: reported, caption kept") << "%1/no/such/as.cs" << "Document 1" << "%1/no/such/as.cs";
    QTest::newRow("a folder: reported, caption kept") << "%1/sub" << "Document 1" << "folder";
}

void TestFileCommands::saveAs()
{
    QFETCH(QString, answer);
    QFETCH(QString, expectedCaption);
    QFETCH(QString, messagePart);
    answer.replace(QStringLiteral("%1"), m_dir->path());
    expectedCaption.replace(QStringLiteral("%1"), m_dir->path());
    messagePart.replace(QStringLiteral("%1"), m_dir->path());
    // Gives the "a folder" row an existing directory as its target.
    QVERIFY(QDir(m_dir->path()).mkdir("sub"));

    FakeDocumentHost host;
    FileCommands::New(host);
    host.ActiveForm()->rtfText()->setPlainContent(QStringLiteral("text"));
    host.dialog.answers << answer;
    FileCommands::SaveAs(host);

    QCOMPARE(int(host.dialog.shown.size()), 1);
    QCOMPARE(host.dialog.shown[0].kind, QStringLiteral("Save"));
    QCOMPARE(host.dialog.shown[0].title, QStringLiteral("Save As"));
    checkDialogSettings(host.dialog);
    QCOMPARE(host.ActiveForm()->caption(), expectedCaption);
    if (messagePart.isEmpty()) {
        QCOMPARE(host.messages.texts, QStringList());
        // The answer is an absolute path by now and can be read back directly. After a cancel no
        // file may exist; "sub" is a folder and is not listed.
        if (!answer.isEmpty())
            QCOMPARE(contentOf(answer), QByteArray("text"));
        else
            QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    } else {
        QCOMPARE(host.messages.texts.size(), 1);
        QVERIFY2(host.messages.texts[0].contains(answer), qPrintable(host.messages.texts[0]));
        QVERIFY2(host.messages.texts[0].contains(messagePart), qPrintable(host.messages.texts[0]));
    }
}

void TestFileCommands::saveAsMovesLaterSaves()
{
    const QString first = m_dir->filePath("first.cs");
    const QString second = m_dir->filePath("second.cs");
    QVERIFY(writeFile(first, "one"));
    FakeDocumentHost host;
    // The first answer is for Open, the second for SaveAs. The later Save must need none, as the
    // caption is a path by then.
    host.dialog.answers << first << second;
    FileCommands::Open(host);
    FileCommands::SaveAs(host);
    QCOMPARE(host.ActiveForm()->caption(), second);

    RichTextBox *editor = host.ActiveForm()->rtfText();
    editor->setSelStart(editor->textLength());
    editor->setSelText(QStringLiteral(" two"));
    FileCommands::Save(host);

    QCOMPARE(int(host.dialog.shown.size()), 2);
    // The file opened first keeps its old content; only the new target receives the edit.
    QCOMPARE(contentOf(first), QByteArray("one"));
    QCOMPARE(contentOf(second), QByteArray("one two"));
}

void TestFileCommands::withoutADocumentSaveAndSaveAsDoNothing()
{
    FakeDocumentHost host;
    // The answers are queued although no dialog is expected: if a command did ask, it would get a
    // usable name, and the checks below would show the dialog or the file.
    host.dialog.answers << m_dir->filePath("a.cs") << m_dir->filePath("b.cs");
    FileCommands::Save(host);
    FileCommands::SaveAs(host);
    QVERIFY(host.dialog.shown.empty());
    QCOMPARE(host.messages.texts, QStringList());
    QCOMPARE(host.windowCount(), 0);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

void TestFileCommands::placeholders_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<QString>("text");
    // Both commands only show a text, which is compared in full, quotes and final stop included.
    QTest::newRow("Close") << true << "Add 'mnuFileClose_Click' code.";
    QTest::newRow("Save All") << false << "Add 'mnuFileSaveAll_Click' code.";
}

void TestFileCommands::placeholders()
{
    QFETCH(bool, close);
    QFETCH(QString, text);
    FakeDocumentHost host;
    FileCommands::New(host);
    // A path as caption and some text give the commands something to act on: a real save would
    // create open.cs, and a real close would bring the window count to 0.
    host.ActiveForm()->setCaption(m_dir->filePath("open.cs"));
    host.ActiveForm()->rtfText()->setPlainContent(QStringLiteral("kept"));
    if (close)
        FileCommands::Close(host);
    else
        FileCommands::SaveAll(host);
    QCOMPARE(host.messages.texts, QStringList{text});
    QCOMPARE(host.messages.titles, QStringList{QStringLiteral("Tintpad")});
    QCOMPARE(host.windowCount(), 1);
    QVERIFY(host.dialog.shown.empty());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

// Supplies main(). As the Q_OBJECT class is defined in a .cpp file, its moc output has to be
// included after it; without that the program does not link.
QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
