// SPDX-License-Identifier: GPL-3.0-or-later
// Files that other programs change under open documents: every write to a file first
// checks that the file is what the document last read or wrote, and asks when it is not
// (Save, the close question's Save, Save As onto a file a document holds, a second window
// on the same file); a file that grows while it is read is noticed; the frame's watch on
// the files follows a file that is replaced by renaming; a reload keeps the reader's place.
#include "Fakes.h"
#include "TestFiles.h"

#include "colouring/GetColors.h"
#include "documents/CloseQuestions.h"
#include "documents/FileCommands.h"
#include "documents/FileWatch.h"
#include "documents/LoadRun.h"
#include "documents/OutsideChanges.h"
#include "documents/RecoveryOffer.h"
#include "documents/WriteCheck.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "shell/frmMain.h"
#include "text/FileStamp.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using testfiles::contentOf;
using testfiles::replaceByRename;
using testfiles::setModified;
using testfiles::writeFile;
using B = MessageBox::Button;

namespace {

bool appendTo(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size() && file.flush();
}

enum Change { None, SameSizeSameTime, OtherSize, RenamedOver, Deleted };

// What another program does to the file; the bytes it leaves there (empty: none).
QByteArray changeFile(const QString &path, int change)
{
    const FileStamp before = FileStamp::ofPath(path);
    switch (change) {
    case SameSizeSameTime:
        writeFile(path, "theirs = 2;\r\n");
        setModified(path, before.modifiedNs);
        return "theirs = 2;\r\n";
    case OtherSize:
        writeFile(path, "theirs = 22;\r\n");
        return "theirs = 22;\r\n";
    case RenamedOver:
        replaceByRename(path, "theirs = 2;\r\n");
        return "theirs = 2;\r\n";
    case Deleted:
        QFile::remove(path);
        return QByteArray();
    }
    return contentOf(path);
}

// Opens file through File > Open into host and has changes watch it.
frmDocument *openTracked(FakeDocumentHost &host, OutsideChanges &changes, const QString &file)
{
    frmDocument *document = host.open(file);
    changes.track(*document);
    return document;
}

} // namespace

class TestOutsideChanges : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Fakes m_fakes;

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // An opened document with a line typed at its end.
    frmDocument *openAndType(FakeDocumentHost &host, const QString &file)
    {
        frmDocument *document = host.open(file);
        document->rtfText()->moveToEnd();
        document->rtfText()->setSelText(QStringLiteral("mine;"));
        return document;
    }

private slots:
    void initTestCase() { GetColors::fillFrom({}); }

    void saveChecksTheFile_data();
    void saveChecksTheFile();
    void everyWriteChecks_data();
    void everyWriteChecks();
    void twoWindowsOnOneFile();
    void saveAsOntoAFileAnotherDocumentHolds();
    void fileThatGrowsWhileRead();
    void watchFollowsAReplacedFile();
    void reloadKeepsThePlace();
    void reloadOfAHugeFile();
    void toldOncePerChange();
    void goneFileGetsANote();
};

void TestOutsideChanges::saveChecksTheFile_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question"); // empty: none
    QTest::addColumn<bool>("written");
    const QString changed = WriteCheck::changedQuestion(QStringLiteral("f.cs"));
    const QString gone = WriteCheck::goneQuestion(QStringLiteral("f.cs"));
    QTest::newRow("unchanged: no question") << int(None) << int(B::Cancel) << QString() << true;
    QTest::newRow("same-second rewrite, same size: Cancel")
        << int(SameSizeSameTime) << int(B::Cancel) << changed << false;
    QTest::newRow("same-second rewrite, same size: Save anyway")
        << int(SameSizeSameTime) << int(B::SaveAnyway) << changed << true;
    QTest::newRow("changed size: Cancel") << int(OtherSize) << int(B::Cancel) << changed << false;
    QTest::newRow("changed size: Save anyway")
        << int(OtherSize) << int(B::SaveAnyway) << changed << true;
    QTest::newRow("replaced by rename: Cancel")
        << int(RenamedOver) << int(B::Cancel) << changed << false;
    QTest::newRow("replaced by rename: Save anyway")
        << int(RenamedOver) << int(B::SaveAnyway) << changed << true;
    QTest::newRow("deleted: Cancel") << int(Deleted) << int(B::Cancel) << gone << false;
    QTest::newRow("deleted: Save it again") << int(Deleted) << int(B::SaveAgain) << gone << true;
}

// Menu and toolbar Save both come here. Nothing is written before the answer, Cancel is
// the default and what Escape gives, and an answered Save leaves nothing to ask next time.
void TestOutsideChanges::saveChecksTheFile()
{
    QFETCH(int, change);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, written);
    const QString file = path("f.cs");
    QVERIFY(writeFile(file, "ours = 1;\r\n"));
    FakeDocumentHost host;
    frmDocument *document = openAndType(host, file);
    const QByteArray theirs = changeFile(file, change);
    host.messages.picks << B(answer);
    FileCommands::Save(host);

    QCOMPARE(host.messages.choices, question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty()) {
        const B write = change == Deleted ? B::SaveAgain : B::SaveAnyway;
        QCOMPARE(host.messages.choiceButtons.first(), (QList<B>{write, B::SaveAs, B::Cancel}));
        QCOMPARE(host.messages.choiceDefaults.first(), B::Cancel);
        QCOMPARE(MessageBox::escapeAnswer(host.messages.choiceButtons.first()), B::Cancel);
    }
    const QByteArray mine("ours = 1;\r\nmine;");
    QCOMPARE(contentOf(file),
             written ? mine : (theirs.isEmpty() ? QByteArray("<missing>") : theirs));
    QCOMPARE(document->isModified(), !written);
    // Written: the record is of what was written, and the next Save asks nothing.
    if (written) {
        host.messages.clear();
        document->rtfText()->setSelText(QStringLiteral("x"));
        FileCommands::Save(host);
        QCOMPARE(host.messages.choices, QStringList());
        QCOMPARE(contentOf(file), mine + "x");
    }
    QFile::remove(file);
}

void TestOutsideChanges::everyWriteChecks_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the close question's Save") << QStringLiteral("close");
    QTest::newRow("the exit question's Save All") << QStringLiteral("exit");
    QTest::newRow("Save As onto its own file") << QStringLiteral("save as");
    QTest::newRow("a recovered document's Save") << QStringLiteral("recovered");
}

void TestOutsideChanges::everyWriteChecks()
{
    QFETCH(QString, how);
    const QString file = path("g.cs");
    QVERIFY(writeFile(file, "ours = 1;\r\n"));
    FakeDocumentHost host;
    frmDocument *document = openAndType(host, file);
    FakeDocumentHost other;
    frmDocument *second = openAndType(other, file);
    if (how == QLatin1String("recovered")) {
        // A recovered document's file is taken as it is when the work comes back.
        RecoveryRecord record;
        record.caption = file;
        record.bytes = "recovered;";
        record.styles = QByteArray(record.bytes.size(), '\0');
        record.formats = {CharFormat()};
        document = host.CreateDocumentWindow();
        RecoveryOffer::restore(*document, record);
        QCOMPARE(document->rtfText()->Text(), QStringLiteral("recovered;"));
    }
    QVERIFY(writeFile(file, "theirs = 22;\r\n"));
    bool done = false;
    if (how == QLatin1String("close")) {
        host.messages.picks << B::Save << B::Cancel;
        done = CloseQuestions::mayClose(host, *document);
    } else if (how == QLatin1String("exit")) {
        host.messages.picks << B::SaveAll << B::Cancel;
        done = CloseQuestions::mayCloseAll(host, {document, second});
    } else if (how == QLatin1String("save as")) {
        host.dialog.answers << file;
        done = FileCommands::SaveDocumentAs(host, *document);
    } else {
        done = FileCommands::SaveDocument(host, *document);
    }
    QVERIFY(!done);
    QVERIFY(host.messages.choices.contains(WriteCheck::changedQuestion(file)));
    QCOMPARE(contentOf(file), QByteArray("theirs = 22;\r\n"));
    QVERIFY(document->isModified());
    QFile::remove(file);
}

// Two windows of one frame on one file: the second one's Save asks instead of undoing
// the first one's saved edit; Save As... from the question saves it elsewhere.
void TestOutsideChanges::twoWindowsOnOneFile()
{
    const QString file = path("two.cs");
    QVERIFY(writeFile(file, "a;\r\n"));
    FakeDocumentHost host;
    frmDocument *first = openAndType(host, file);
    frmDocument *second = openAndType(host, file);
    QVERIFY(FileCommands::SaveDocument(host, *first));
    QCOMPARE(host.messages.choices, QStringList());
    QCOMPARE(contentOf(file), QByteArray("a;\r\nmine;"));

    second->rtfText()->setSelText(QStringLiteral(" second;"));
    host.messages.picks << B::SaveAs;
    const QString elsewhere = path("two-copy.cs");
    host.dialog.answers << elsewhere;
    QVERIFY(FileCommands::SaveDocument(host, *second));
    QCOMPARE(host.messages.choices, QStringList{WriteCheck::changedQuestion(file)});
    QCOMPARE(contentOf(file), QByteArray("a;\r\nmine;"));
    QCOMPARE(contentOf(elsewhere), QByteArray("a;\r\nmine; second;"));
    QCOMPARE(second->caption(), elsewhere);
}

// Save As onto a file another document holds, changed since that document read it.
void TestOutsideChanges::saveAsOntoAFileAnotherDocumentHolds()
{
    const QString file = path("held.cs");
    QVERIFY(writeFile(file, "held;\r\n"));
    FakeDocumentHost host;
    openAndType(host, file);
    frmDocument *other = host.CreateDocumentWindow();
    other->rtfText()->setPlainContent(QStringLiteral("other;"));
    // Unchanged: the file dialog's own question was all there is to ask.
    host.dialog.answers << file;
    QVERIFY(FileCommands::SaveDocumentAs(host, *other));
    QCOMPARE(host.messages.choices, QStringList());
    QCOMPARE(contentOf(file), QByteArray("other;"));

    // other holds it now; a third document's Save As onto it after someone changed it asks.
    QVERIFY(writeFile(file, "theirs;\r\n"));
    frmDocument *third = host.CreateDocumentWindow();
    third->rtfText()->setPlainContent(QStringLiteral("third;"));
    host.dialog.answers << file;
    QVERIFY(!FileCommands::SaveDocumentAs(host, *third));
    QCOMPARE(host.messages.choices, QStringList{WriteCheck::changedQuestion(file)});
    QCOMPARE(contentOf(file), QByteArray("theirs;\r\n"));
}

// A log still being written while it is opened: the document says it may hold only part
// of the file, and Save asks; Cancel leaves every line that was appended.
void TestOutsideChanges::fileThatGrowsWhileRead()
{
    const QString file = path("growing.log");
    QByteArray start;
    while (start.size() < 3 * LoadRun::kSlicedFromBytes)
        start += "line of the log before it was opened;\r\n";
    QVERIFY(writeFile(file, start));
    frmMain frame(m_fakes.factory());
    std::atomic<bool> stop{false};
    std::atomic<int> appended{0};
    std::thread writer([&] {
        while (!stop) {
            appendTo(file, QByteArray("appended ") + QByteArray::number(appended.load()) + ";\r\n");
            ++appended;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    QTRY_VERIFY(appended > 0);
    FileCommands::OpenFile(frame, file);
    QTRY_VERIFY_WITH_TIMEOUT(!frame.findChild<LoadRun *>(), 20000);
    // A few more lines after the load, as a log goes on.
    const int atLoad = appended;
    QTRY_VERIFY(appended > atLoad + 5);
    stop = true;
    writer.join();
    const QByteArray onDisk = contentOf(file);
    QVERIFY(onDisk.endsWith(QByteArray("appended ") + QByteArray::number(appended - 1) + ";\r\n"));

    frmDocument *document = frame.ActiveForm();
    QVERIFY(document);
    QVERIFY(document->fileRecord().changedWhileRead());
    QCOMPARE(document->shownNote(), FileCommands::ChangedWhileReadNote);
    document->rtfText()->moveToEnd();
    document->rtfText()->setSelText(QStringLiteral("typed;"));
    m_fakes.messageBox->picks << B::Cancel;
    FileCommands::Save(frame);
    QCOMPARE(m_fakes.messageBox->choices, QStringList{WriteCheck::changedQuestion(file)});
    QCOMPARE(contentOf(file), onDisk);
    // Even untouched since, the file is not known to be what was read: still asks.
    m_fakes.messageBox->clear();
    FileCommands::Save(frame);
    QCOMPARE(m_fakes.messageBox->choices, QStringList{WriteCheck::changedQuestion(file)});
    QCOMPARE(contentOf(file), onDisk);
    frame.ActiveForm()->markSaved();
}

// One watch a file however many hold it; a file renamed over is watched again, so a
// later write to the new file is seen too; the last holder gone ends the watch.
void TestOutsideChanges::watchFollowsAReplacedFile()
{
    const QString file = path("watched.cs");
    QVERIFY(writeFile(file, "a;\r\n"));
    FileWatch watch;
    QSignalSpy changed(&watch, &FileWatch::changed);
    QVERIFY(watch.add(file));
    QVERIFY(watch.unavailableReason().isEmpty());
    QVERIFY(watch.add(file));
    QCOMPARE(watch.watchedCount(), 1);

    QVERIFY(replaceByRename(file, "b;\r\n"));
    QTRY_VERIFY(changed.count() > 0);
    QCOMPARE(changed.last().first().toString(), file);
    QTRY_VERIFY(watch.isWatched(file));
    changed.clear();
    QVERIFY(appendTo(file, "c;\r\n"));
    QTRY_VERIFY(changed.count() > 0);

    // Removed, then back: armed again when asked to look (the frame's activation).
    QVERIFY(QFile::remove(file));
    QTRY_VERIFY(!watch.isWatched(file));
    QVERIFY(writeFile(file, "d;\r\n"));
    changed.clear();
    watch.rearm();
    QCOMPARE(changed.count(), 1);
    QVERIFY(watch.isWatched(file));

    watch.remove(file);
    QVERIFY(watch.isWatched(file));
    watch.remove(file);
    QVERIFY(!watch.isWatched(file));
    QCOMPARE(watch.watchedCount(), 0);
}

// Reload: the new text, coloured, the caret on the line it was on and the same first line
// in view, as far as the new text has them; unmodified after it, and nothing to ask.
void TestOutsideChanges::reloadKeepsThePlace()
{
    const QString file = path("reload.cs");
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "line " + QByteArray::number(i) + ";\r\n";
    QVERIFY(writeFile(file, text));
    FakeDocumentHost host;
    frmDocument *document = host.open(file);
    document->resize(400, 300);
    RichTextBox &editor = *document->rtfText();
    editor.restoreView({120, 110});
    QCOMPARE(editor.view().caretLine, 120);
    const int first = editor.view().firstLine;
    QVERIFY(first > 0);

    QVERIFY(writeFile(file, "changed;\r\n" + text));
    FileCommands::Reload(host, *document);
    QVERIFY(editor.Text().startsWith(QStringLiteral("changed;\r\nline 0;")));
    QCOMPARE(editor.view().caretLine, 120);
    QCOMPARE(editor.view().firstLine, first);
    QVERIFY(!document->isModified());
    QCOMPARE(document->fileRecord().compare(file), FileRecord::Disk::Same);
    host.messages.picks << B::Cancel;
    FileCommands::Save(host);
    QCOMPARE(host.messages.choices, QStringList());

    // A shorter file: the last line it has.
    QVERIFY(writeFile(file, "short;\r\nfile;\r\n"));
    FileCommands::Reload(host, *document);
    QCOMPARE(editor.Text(), QStringLiteral("short;\r\nfile;\r\n"));
    QCOMPARE(editor.view().caretLine, 2);
}

// A huge file reloads on the worker, like Open: its window hidden meanwhile, shown again
// with the new text and the reader's place.
void TestOutsideChanges::reloadOfAHugeFile()
{
    const QString file = path("huge-reload.cs");
    QByteArray text;
    for (int i = 0; text.size() < LoadRun::kSlicedFromBytes + (1 << 20); ++i)
        text += "line " + QByteArray::number(i) + " = (a + b);\r\n";
    QVERIFY(writeFile(file, text));
    frmMain frame(m_fakes.factory());
    frame.resize(600, 400);
    FileCommands::OpenFile(frame, file);
    QTRY_VERIFY_WITH_TIMEOUT(!frame.findChild<LoadRun *>(), 20000);
    frmDocument *document = frame.ActiveForm();
    QVERIFY(document);
    RichTextBox &editor = *document->rtfText();
    editor.restoreView({5000, 4990});
    const RichTextBox::View view = editor.view();
    QCOMPARE(view.caretLine, 5000);

    QVERIFY(replaceByRename(file, "first = 0;\r\n" + text));
    FileCommands::Reload(frame, *document);
    QVERIFY(frame.findChild<LoadRun *>());
    QTRY_VERIFY_WITH_TIMEOUT(!frame.findChild<LoadRun *>(), 20000);
    QVERIFY(document->parentWidget()->isVisibleTo(&frame));
    QCOMPARE(editor.textLength(), int(text.size()) + 12);
    QVERIFY(editor.Text().startsWith(QStringLiteral("first = 0;\r\nline 0 = ")));
    QCOMPARE(editor.view().caretLine, view.caretLine);
    QCOMPARE(editor.view().firstLine, view.firstLine);
    QVERIFY(!document->isModified());
    QCOMPARE(document->fileRecord().compare(file), FileRecord::Disk::Same);
}

// While the frame is active and nobody types, a change is told once: Reload brings the
// new text; after Keep the document stays as it was, its Save asks, and activating the
// frame again tells nothing more until the next change.
void TestOutsideChanges::toldOncePerChange()
{
    const QString file = path("told.cs");
    QVERIFY(writeFile(file, "one;\r\n"));
    QWidget frame;
    frame.resize(300, 200);
    FakeDocumentHost host;
    OutsideChanges changes(host, frame);
    frmDocument *document = openTracked(host, changes, file);
    QVERIFY(changes.watch().isWatched(file));
    frame.show();
    frame.activateWindow();
    if (!QTest::qWaitForWindowActive(&frame))
        QSKIP("this platform does not activate windows");

    host.messages.picks << B::Reload;
    QVERIFY(replaceByRename(file, "two;\r\n"));
    QTRY_COMPARE(host.messages.choices.size(), 1);
    QCOMPARE(host.messages.choices.first(), OutsideChanges::changedQuestion(file, false));
    QCOMPARE(host.messages.choiceButtons.first(), (QList<B>{B::Reload, B::KeepAsIs}));
    QCOMPARE(host.messages.choiceDefaults.first(), B::Reload);
    QCOMPARE(document->rtfText()->Text(), QStringLiteral("two;\r\n"));
    QVERIFY(!document->isModified());

    // Watched again after the replace: an in-place write is seen too. Keep.
    host.messages.clear();
    host.messages.picks << B::KeepAsIs;
    QVERIFY(appendTo(file, "three;\r\n"));
    QTRY_COMPARE(host.messages.choices.size(), 1);
    QCOMPARE(document->rtfText()->Text(), QStringLiteral("two;\r\n"));
    QTest::qWait(OutsideChanges::kSettleMs * 3);
    QCOMPARE(host.messages.choices.size(), 1);
    // Typed into, the next change offers to lose the changes, Keep mine the default.
    document->rtfText()->moveToEnd();
    document->rtfText()->setSelText(QStringLiteral("mine;"));
    host.messages.clear();
    QVERIFY(appendTo(file, "four;\r\n"));
    QTRY_VERIFY_WITH_TIMEOUT(host.messages.choices.size() == 1, 5000);
    QCOMPARE(host.messages.choices.first(), OutsideChanges::changedQuestion(file, true));
    QCOMPARE(host.messages.choiceButtons.first(), (QList<B>{B::ReloadLosingChanges, B::KeepMine}));
    QCOMPARE(host.messages.choiceDefaults.first(), B::KeepMine);
    QCOMPARE(document->rtfText()->Text(), QStringLiteral("two;\r\nmine;"));
    // Save still asks, and Cancel keeps the other program's lines.
    host.messages.clear();
    FileCommands::Save(host);
    QCOMPARE(host.messages.choices, QStringList{WriteCheck::changedQuestion(file)});
    QCOMPARE(contentOf(file), QByteArray("two;\r\nthree;\r\nfour;\r\n"));
    document->markSaved();
}

// A file deleted under its document: a note in the status panel, no question, and the
// document counts as modified so that Save writes it back; the note goes when it is back,
// or when Save has written it again.
void TestOutsideChanges::goneFileGetsANote()
{
    const QString file = path("gone.cs");
    QVERIFY(writeFile(file, "kept;\r\n"));
    QWidget frame;
    FakeDocumentHost host;
    OutsideChanges changes(host, frame);
    frmDocument *document = openTracked(host, changes, file);
    QVERIFY(!document->isModified());
    QSignalSpy notes(document, &frmDocument::statusNoteChanged);

    QVERIFY(QFile::remove(file));
    QTRY_COMPARE(document->shownNote(), OutsideChanges::goneNote(file));
    QCOMPARE(notes.last().first().toString(), OutsideChanges::goneNote(file));
    QVERIFY(document->isModified());
    QCOMPARE(document->rtfText()->Text(), QStringLiteral("kept;\r\n"));
    QCOMPARE(host.messages.choices, QStringList());

    QVERIFY(writeFile(file, "kept;\r\n"));
    changes.watch().rearm();
    QCOMPARE(document->shownNote(), QString());
    QVERIFY(changes.watch().isWatched(file));

    // Deleted again and written back by Save: watched again at once, with no note that
    // says otherwise.
    QVERIFY(QFile::remove(file));
    QTRY_COMPARE(document->shownNote(), OutsideChanges::goneNote(file));
    host.messages.picks << B::SaveAgain;
    FileCommands::Save(host);
    QCOMPARE(contentOf(file), QByteArray("kept;\r\n"));
    QCOMPARE(document->shownNote(), QString());
    QVERIFY(changes.watch().isWatched(file));
    QVERIFY(!document->isModified());
    document->markSaved();
}

QTEST_MAIN(TestOutsideChanges)
#include "tst_outsidechanges.moc"
