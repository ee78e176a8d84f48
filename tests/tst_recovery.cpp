// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery files: what they hold and how a damaged one is told, which ones a new start
// may take (a running frame's lock keeps its own), when a document's file is written and
// when it goes, and what Recover, Discard and Later do.
#include "Fakes.h"
#include "RecoveryFiles.h"
#include "TestFiles.h"

#include "documents/CloseQuestions.h"
#include "documents/DocumentRecovery.h"
#include "documents/FileCommands.h"
#include "documents/RecoveryFolder.h"
#include "documents/RecoveryOffer.h"
#include "documents/UnfinishedSaves.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "richtext/RecoveryRecord.h"
#include "shell/MainStatusBar.h"
#include "shell/frmMain.h"
#include "text/InPlaceSave.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <sys/stat.h>

using B = MessageBox::Button;
using recoveryfiles::modeOf;
using recoveryfiles::writeOrphan;
using testfiles::contentOf;
using testfiles::writeFile;

namespace {

// Recover opens a few documents a turn, on the first one's editor: lets the event loop run
// until every one is in.
bool allRecovered(frmMain &frame)
{
    // Goes by each document's editor and gives up at the first wait that fails. With no documents,
    // as after Discard or Later, it is true at once.
    for (frmDocument *document : frame.documents())
        if (!waitForLongWork(document->rtfText()))
            return false;
    return true;
}

// A record with two looks and a character of two bytes, small enough to follow by hand. The tests
// compare with it field by field or damage it at known places.
RecoveryRecord sampleRecord()
{
    RecoveryRecord record;
    record.caption = QStringLiteral("/home/u/é.cs");
    // The encoding is that of the document's file; the bytes below are UTF-8 whatever it says.
    record.encoding = TextEncoding::Utf16LE;
    record.fromMarkup = true;
    CharFormat plain, red;
    red.colour = 0x0000ff;
    red.font = QStringLiteral("Arial");
    red.pointSize = 9;
    red.italic = true;
    red.underline = true;
    red.bold = false;
    record.formats = {plain, red};
    record.bytes = QByteArray("ab\r\n\xc3\xa9");
    // One style a byte, each an index into formats: "a" is plain, "b" and CR red, LF plain, both
    // bytes of "é" red. The length is given because the first byte is zero and would end a C
    // string.
    record.styles = QByteArray("\x00\x01\x01\x00\x01\x01", 6);
    return record;
}

QStringList filesIn(const QString &dir, const QString &pattern)
{
    // Bare names without the folder, sorted; a folder that does not exist gives an empty list.
    return QDir(dir).entryList({pattern}, QDir::Files, QDir::Name);
}

} // namespace

// Cases work at three levels: the bytes of a record, a RecoveryFolder with one document's keeper,
// and a whole frame with fake services. They share one temporary state folder, reached through
// XDG_STATE_HOME. Files left by an ended process are made with writeOrphan(), whose names begin
// with "dead-frame".
class RecoveryTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_state;
    QString folderPath() const { return m_state.filePath("tintpad/recovery"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_state.isValid());
        // Set before any folder or frame is made, as the default path is worked out from it. The
        // comparison then makes sure that init() empties the very folder the program uses.
        qputenv("XDG_STATE_HOME", m_state.path().toLocal8Bit());
        QCOMPARE(RecoveryFolder::defaultPath(), folderPath());
    }
    // Runs before each data row too. Rows reuse the same file names, so files left by one would be
    // offered in the next.
    void init() { QDir(folderPath()).removeRecursively(); }

    void recordRoundTrip()
    {
        const RecoveryRecord record = sampleRecord();
        QString error;
        const std::optional<RecoveryRecord> back =
            RecoveryFile::read(RecoveryFile::write(record), &error);
        QVERIFY2(back, qPrintable(error));
        // The whole record is compared, so a field lost on the way through the bytes shows.
        QCOMPARE(*back, record);
    }

    void damagedRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray whole = RecoveryFile::write(sampleRecord());
        QTest::newRow("empty") << QByteArray() << "It is not a recovery file.";
        QTest::newRow("another file") << QByteArray("x = 1\r\n") << "It is not a recovery file.";
        QTest::newRow("cut short") << whole.left(whole.size() - 3) << "It was cut short.";
        QTest::newRow("cut in the middle") << whole.left(whole.size() / 2) << "It was cut short.";
        // The size falls short of what the record should have, and that is told before the
        // checksum is.
        QTest::newRow("bytes missing inside")
            << QByteArray(whole).remove(30, 4) << "It was cut short.";
        // A checksum over the whole record: any bit flipped is told.
        QByteArray flipped = whole;
        // 'a' is 0x61 and becomes 0x69, 'i'. The length stays the same, so only the checksum can
        // tell.
        flipped[whole.indexOf("ab\r\n")] = 'a' ^ 0x08;
        QTest::newRow("a bit flipped in the text")
            << flipped << "Its checksum does not match: it was changed or damaged.";
        QByteArray header = whole;
        // The opening line "TINTPAD RECOVERY 1\n" takes bytes 0 to 18, so byte 22 lies past it and
        // the file is still known as a recovery file.
        header[22] = char(header[22] ^ 1); // in the id
        QTest::newRow("a bit flipped in the header")
            << header << "Its checksum does not match: it was changed or damaged.";
        // Whole and checksummed, yet not a record the editor can take.
        RecoveryRecord noLook = sampleRecord();
        // The record has two looks, 0 and 1, so style 7 points at none. Since write() makes the
        // checksum after the change, the damage has to be found by checking the content.
        noLook.styles[5] = '\x07';
        QTest::newRow("style without a look") << RecoveryFile::write(noLook) << "Its looks are damaged.";
        RecoveryRecord encoding = sampleRecord();
        // One past the last known kind, the nearest value out of range.
        encoding.encoding = TextEncoding::Kind(TextEncoding::kLastKind + 1);
        QTest::newRow("unknown encoding") << RecoveryFile::write(encoding) << "Its header is damaged.";
    }
    void damagedRecord()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QString reason;
        QVERIFY(!RecoveryFile::read(bytes, &reason));
        QCOMPARE(reason, error);
    }

    // A frame that still runs keeps its files; one whose process is gone leaves them to
    // the next start, and a damaged one is put aside and named.
    void orphans()
    {
        // Stays alive to the end of the test and so keeps its lock. The second folder below is in
        // the same process, and must still leave this one's files alone.
        RecoveryFolder mine(folderPath());
        QVERIFY(mine.isUsable());
        // Unsaved text is private: only the owner may enter the folder or read a file in it.
        QCOMPARE(modeOf(folderPath()), 0700);
        QVERIFY(mine.writeNow(1, sampleRecord()));
        QCOMPARE(modeOf(mine.fileFor(1)), 0600);

        // A frame whose process ended without unlocking: a lock naming a process that is gone.
        const QString dead = QDir(folderPath()).filePath("dead-frame");
        QVERIFY(writeOrphan(folderPath(), "1", RecoveryFile::write(sampleRecord())));
        // Starts with the right line but ends within the record, so it is taken for a recovery
        // file that is damaged, not for a foreign one.
        QVERIFY(writeOrphan(folderPath(), "2", QByteArray("TINTPAD RECOVERY 1\ncut")));

        RecoveryFolder next(folderPath());
        QStringList damaged;
        // Only the whole record comes back. The damaged file is renamed on the way, and its new
        // path is what the list gets.
        const QList<RecoveryFolder::Orphan> found = next.orphans(&damaged);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().file, dead + "-1.recovery");
        QCOMPARE(found.first().record, sampleRecord());
        QCOMPARE(damaged, QStringList{dead + "-2.recovery.damaged"});
        QVERIFY(QFile::exists(dead + "-2.recovery.damaged"));
        // Takes the dead frame's lock along with the file.
        next.removeOrphans(found);
        QVERIFY(!QFile::exists(dead + "-1.recovery"));
        QVERIFY(!QFile::exists(dead + ".lock"));
        // The running frame's file and lock were never touched.
        QVERIFY(QFile::exists(mine.fileFor(1)));
        // Nothing is offered twice: the first file is gone, the second no longer has a recovery
        // file's name, and the third belongs to a folder still locked.
        QCOMPARE(next.orphans(&damaged).size(), 0);
    }

    // When a document's file is written and when it goes.
    void documentFile_data()
    {
        // The steps are words that documentFile() carries out in order; kept says whether the
        // document's file is there at the end.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("kept");
        QTest::newRow("typed, pause") << QStringList{"type", "wait"} << true;
        QTest::newRow("nothing typed") << QStringList{"wait"} << false;
        QTest::newRow("typed, undone") << QStringList{"type", "wait", "undo"} << false;
        QTest::newRow("typed, saved") << QStringList{"type", "wait", "save"} << false;
        QTest::newRow("typed, closed (Discard)") << QStringList{"type", "wait", "close"} << false;
        // Here the copy is asked for only after the save: the document has nothing unsaved any
        // more, so no file may appear.
        QTest::newRow("typed, saved while the copy waits")
            << QStringList{"type", "save", "wait"} << false;
    }
    void documentFile()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, kept);
        QTemporaryDir files;
        RecoveryFolder folder(folderPath());
        FakeDocumentHost host;
        frmDocument *document = host.CreateDocumentWindow();
        // The 7 is the number the file goes by, as in fileFor(7) below.
        auto *keeper = new DocumentRecovery(*document, folder, 7);
        for (const QString &step : steps) {
            if (step == "type") {
                QTest::keyClicks(document->rtfText(), "work");
            } else if (step == "wait") {
                // Asks for the copy without sitting out the pause in typing. The order matters:
                // first the copying ends, then the pool finishes its jobs, and last the event loop
                // delivers what they posted back.
                keeper->copySoon();
                QTRY_VERIFY(!keeper->copying());
                QThreadPool::globalInstance()->waitForDone();
                QCoreApplication::processEvents();
            } else if (step == "due") {
                QVERIFY(keeper->waiting());
            } else if (step == "notdue") {
                QVERIFY(!keeper->waiting());
            } else if (step == "undo") {
                document->rtfText()->undo();
            } else if (step == "save") {
                // A new document has no path yet, so saving asks for one; the answer must be
                // queued first.
                host.dialog.answers << files.filePath("saved.cs");
                QVERIFY(FileCommands::SaveDocument(host, *document));
            } else if (step == "close") {
                host.messages.picks = {B::Discard};
                // There is no frame here to put the close question in place, so the test does it.
                // The pick set above answers it.
                document->setCloseGuard(
                    [&host](frmDocument &d) { return CloseQuestions::mayClose(host, d); });
                QVERIFY(document->close());
            }
        }
        // A case may end right after an undo, save or close, so jobs still in the pool have to
        // finish before the disk is looked at.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(QFile::exists(folder.fileFor(7)), kept);
        if (kept) {
            QString error;
            const auto record = RecoveryFile::read(contentOf(folder.fileFor(7)), &error);
            QVERIFY2(record, qPrintable(error));
            QVERIFY(record->bytes.startsWith("work"));
            QCOMPARE(record->caption, QString("Document 1"));
        }
    }

    void offer_data()
    {
        QTest::addColumn<QList<B>>("picks");
        QTest::addColumn<int>("recovered");
        QTest::addColumn<bool>("filesLeft");
        QTest::newRow("Recover") << QList<B>{B::Recover} << 2 << false;
        QTest::newRow("Discard") << QList<B>{B::Discard} << 0 << false;
        QTest::newRow("Later") << QList<B>{B::Later} << 0 << true;
        // An empty list means that no button was picked, which must do what Later does: open
        // nothing and keep the files.
        QTest::newRow("Escape is Later") << QList<B>{} << 0 << true;
    }
    void offer()
    {
        QFETCH(QList<B>, picks);
        QFETCH(int, recovered);
        QFETCH(bool, filesLeft);
        const QString dead = QDir(folderPath()).filePath("dead-frame");
        RecoveryRecord script = sampleRecord();
        script.caption = "Document 4";
        // Written in the order 4, 1, with one untitled document and one with a path, so both kinds
        // of caption come back.
        QVERIFY(writeOrphan(folderPath(), "4", RecoveryFile::write(script)));
        QVERIFY(writeOrphan(folderPath(), "1", RecoveryFile::write(sampleRecord())));

        Fakes fakes;
        frmMain frame(fakes.factory());
        QVERIFY(frame.recovery());
        // The pick has to be there before the offer, as the question is asked and answered within
        // that call.
        fakes.messageBox->picks = picks;
        frame.offerRecovery();
        QVERIFY(allRecovered(frame));
        // One question for all documents together, not one for each.
        QCOMPARE(fakes.messages.choices.size(), 1);
        QVERIFY2(fakes.messages.choices.first().startsWith(
                     "Tintpad ended without saving 2 documents. Recover them?"),
                 qPrintable(fakes.messages.choices.first()));
        QCOMPARE(fakes.messages.choiceButtons.first(),
                 (QList<B>{B::Recover, B::Discard, B::Later}));
        QCOMPARE(fakes.messages.choiceDefaults.first(), B::Recover);
        QCOMPARE(int(frame.documents().size()), recovered);
        QCOMPARE(QFile::exists(dead + "-1.recovery") && QFile::exists(dead + "-4.recovery"),
                 filesLeft);
        if (recovered) {
            QStringList captions;
            for (frmDocument *d : frame.documents())
                captions << d->caption();
            // Looks the captions up without relying on the order in which the documents open.
            QVERIFY(captions.contains("Document 4") && captions.contains("/home/u/é.cs"));
            for (frmDocument *d : frame.documents()) {
                RichTextBox &editor = *d->rtfText();
                // The recovered text is in no saved file yet, so the document must count as
                // changed.
                QVERIFY(d->isModified());
                QCOMPARE(editor.Text(), QString::fromUtf8("ab\r\né"));
                QCOMPARE(editor.fileEncoding(), TextEncoding(TextEncoding::Utf16LE));
                QCOMPARE(editor.formatAt(0), sampleRecord().formats.at(0));
                QCOMPARE(editor.formatAt(1), sampleRecord().formats.at(1));
                // Positions 0, 1 and 4 are "a", "b" and "é", whose styles are 0, 1 and 1. Position
                // 4 comes after CR and LF, so a line end counted as one character would show here.
                QCOMPARE(editor.formatAt(4), sampleRecord().formats.at(1));
            }
            // The recovered documents are this frame's now, kept under its own name.
            QCOMPARE(filesIn(folderPath(), "*.recovery").size(), 2);
            for (const QString &name : filesIn(folderPath(), "*.recovery"))
                QVERIFY(!name.startsWith("dead-frame"));
        }
        // A second start finds nothing more to offer.
        Fakes again;
        // The first frame is still open. After Recover the folder holds its two files, but they
        // are in use and not offered; after Later the old files bring the question again.
        frmMain second(again.factory());
        second.offerRecovery();
        QCOMPARE(again.messages.choices.size(), filesLeft ? 1 : 0);
    }

    // A recovered "Document N" keeps its number: the next new document is numbered past
    // it, never a second window of the same caption.
    void numberAfterRecovery_data()
    {
        QTest::addColumn<QStringList>("recovered");
        QTest::addColumn<QString>("next");
        // One document is open after recovery, so numbering by the count alone would give
        // "Document 2" a second time.
        QTest::newRow("one above the count") << QStringList{"Document 2"} << "Document 3";
        QTest::newRow("the count itself")
            << QStringList{"Document 2", "Document 1"} << "Document 3";
        QTest::newRow("one number past the count")
            << QStringList{"/s/a.cs", "Document 3"} << "Document 4";
        // Three documents, but the highest number is 12, so the next is 13.
        QTest::newRow("the highest of several")
            << QStringList{"Document 9", "Document 12", "Document 2"} << "Document 13";
        // A path that ends in "Document 7" is not a numbered caption; with two documents open the
        // next is simply 3.
        QTest::newRow("paths only") << QStringList{"/s/Document 7", "/s/b.cs"} << "Document 3";
        // A leading zero or a trailing letter keeps a caption from counting, so 7 and 5 are
        // ignored and the two open documents lead to 3.
        QTest::newRow("not a plain number")
            << QStringList{"Document 07", "Document 5x"} << "Document 3";
    }
    void numberAfterRecovery()
    {
        QFETCH(QStringList, recovered);
        QFETCH(QString, next);
        for (int i = 0; i < recovered.size(); ++i) {
            RecoveryRecord record = sampleRecord();
            record.caption = recovered.at(i);
            QVERIFY(writeOrphan(folderPath(), QString::number(i + 1), RecoveryFile::write(record)));
        }
        Fakes fakes;
        frmMain frame(fakes.factory());
        QVERIFY(frame.recovery());
        fakes.messageBox->picks = {B::Recover};
        frame.offerRecovery();
        // Documents open over several turns of the event loop; a new one made before the last is
        // in could be numbered too low.
        QVERIFY(allRecovered(frame));
        QCOMPARE(int(frame.documents().size()), int(recovered.size()));
        QCOMPARE(frame.CreateDocumentWindow()->caption(), next);
    }

    // A save into a file itself that a crash cut off, found at start or when that file is
    // opened: the old version back, the new one kept, or the question left for later.
    void unfinishedSave_data()
    {
        QTest::addColumn<bool>("viaOpen");
        QTest::addColumn<QList<B>>("picks");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("stillUnfinished");
        QTest::newRow("start, put the old version back")
            << false << QList<B>{B::Restore} << QByteArray("old") << false;
        // "ne" is the new version as far as it got, "old" the backup. Keeping the new one leaves
        // the short text in place.
        QTest::newRow("start, keep the new one")
            << false << QList<B>{B::Keep} << QByteArray("ne") << false;
        QTest::newRow("start, Escape: later") << false << QList<B>{} << QByteArray("ne") << true;
        QTest::newRow("open, put the old version back")
            << true << QList<B>{B::Restore} << QByteArray("old") << false;
    }
    void unfinishedSave()
    {
        QFETCH(bool, viaOpen);
        QFETCH(QList<B>, picks);
        QFETCH(QByteArray, file);
        QFETCH(bool, stillUnfinished);
        QTemporaryDir dir;
        const QString target = dir.filePath("half.cs"), backup = dir.filePath(".half.cs.backup-Ab12Cd");
        QVERIFY(writeFile(target, "ne"));
        QVERIFY(writeFile(backup, "old"));
        QString error;
        const QString journal = InPlaceSave::begin(target, backup, &error);
        QVERIFY2(!journal.isEmpty(), qPrintable(error));
        // The journal now names both files and says the backup is made. Nothing ends it
        // afterwards, which is how a crash in the middle of writing leaves it.
        InPlaceSave::backedUp(journal);
        FakeDocumentHost host;
        host.messages.picks = picks;
        if (viaOpen) {
            host.dialog.answers << target;
            FileCommands::Open(host);
            // The question came before the load: the document shows the version kept.
            QCOMPARE(host.ActiveForm()->rtfText()->Text(), QString::fromLatin1(file));
        } else {
            UnfinishedSaves::offer(host);
        }
        QCOMPARE(host.messages.choices.size(), 1);
        QVERIFY(host.messages.choices.first().contains(target) &&
                host.messages.choices.first().contains(backup));
        QCOMPARE(host.messages.choiceButtons.first(), (QList<B>{B::Restore, B::Keep, B::Later}));
        QCOMPARE(contentOf(target), file);
        // Restore and Keep both settle the matter and remove the backup; Later needs it for the
        // next time it asks.
        QCOMPARE(QFile::exists(backup), stillUnfinished);
        QCOMPARE(InPlaceSave::unfinished().size(), stillUnfinished ? 1 : 0);
        // After Later the journal is still listed, and init() clears only the recovery folder.
        // Ending it here keeps it out of the next row's question and count.
        for (const InPlaceSave::Unfinished &left : InPlaceSave::unfinished())
            InPlaceSave::keepNew(left);
    }

    void turnedOffOrUnwritable_data()
    {
        QTest::addColumn<bool>("off");
        QTest::newRow("turned off in the settings") << true;
        QTest::newRow("the folder cannot be made") << false;
    }
    void turnedOffOrUnwritable()
    {
        QFETCH(bool, off);
        QTemporaryDir blocked;
        if (!off) {
            // A file where the state folder should be: nothing can go under it.
            QVERIFY(writeFile(blocked.filePath("state"), "x"));
            // No folder can be made under a plain file, whoever runs the test, so this does not
            // depend on permissions.
            qputenv("XDG_STATE_HOME", blocked.filePath("state").toLocal8Bit());
        }
        Fakes fakes;
        auto factory = fakes.factory();
        // Wraps the fake factory so that the setting is in place after the fakes are made and
        // before the frame gets its services.
        frmMain frame([&](QWidget *w) {
            ShellServices s = factory(w);
            if (off)
                fakes.settings->values.insert("Tintpad/Settings/Recovery", "0");
            return s;
        });
        // The variable belongs to the whole process. It is put back before the first check, since
        // a failed check returns at once and would leave the later tests with the blocked path.
        qputenv("XDG_STATE_HOME", m_state.path().toLocal8Bit());
        QVERIFY(!frame.recovery());
        // Said in the status panel when the folder is the trouble; nothing when off.
        const QString panel = frame.sbStatusBar()->statusPanel()->text();
        QCOMPARE(panel.startsWith("Unsaved work cannot be kept for recovery"), !off);
        if (!off) // a whole sentence that names the folder it could not use
            QCOMPARE(panel, QStringLiteral("Unsaved work cannot be kept for recovery: its folder "
                                           "\"%1/tintpad/recovery\" cannot be written.")
                                .arg(blocked.filePath("state")));
        // Typing still works without recovery, and keepRecoveryNow() must be true when there is
        // nothing it could keep, so that its caller does not take this for a failed write.
        QTest::keyClicks(frame.CreateDocumentWindow()->rtfText(), "work");
        QVERIFY(frame.keepRecoveryNow());
        QCOMPARE(filesIn(folderPath(), "*.recovery"), QStringList{});
        // Neither case may interrupt the user with a message box.
        QVERIFY(fakes.messages.texts.isEmpty());
    }
};

QTEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"
