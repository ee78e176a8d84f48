// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery files that keep up with every edit: a checksummed base and a journal of the
// edits after it, read back whole, cut short anywhere or damaged; the spans of changes the
// journal is made from; and the safety net as a user meets it in the frame, one case per
// trouble it must survive.
#include "Fakes.h"
#include "Looks.h"
#include "RecoveryFiles.h"
#include "TestFiles.h"

#include "documents/DocumentRecovery.h"
#include "documents/FileCommands.h"
#include "documents/LongWork.h"
#include "documents/RecoveryChanges.h"
#include "documents/RecoveryFolder.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "richtext/RecoveryRecord.h"
#include "shell/MainStatusBar.h"
#include "shell/frmMain.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <array>

using B = MessageBox::Button;
using testfiles::contentOf;
using testfiles::writeFile;

namespace {

using recoveryfiles::writeOrphan;

using looks::look;

RecoveryRecord baseRecord()
{
    RecoveryRecord record;
    record.caption = QStringLiteral("/s/total.cs");
    record.encoding = TextEncoding::Windows1252;
    record.formats = {look(0), look(0xff)};
    record.bytes = QByteArray("total = 100;\r\n");
    record.styles = QByteArray(record.bytes.size(), '\0');
    record.styles[8] = '\x01';
    record.id = 0x1234567890abcdefull;
    return record;
}

RecoveryEdit edit(qint64 position, qint64 removed, const QByteArray &bytes,
                  const QList<CharFormat> &formats = {look(0x00ff00)})
{
    RecoveryEdit e;
    e.position = position;
    e.removed = removed;
    e.bytes = bytes;
    e.styles = QByteArray(bytes.size(), '\0');
    if (formats.size() > 1)
        for (qsizetype i = 0; i < bytes.size(); i += 2)
            e.styles[i] = '\x01';
    e.formats = formats;
    return e;
}

// The text and the look of each byte, as a reader of the record sees them: looks numbered
// in the order the text first uses them, so records that number their styles differently
// but look the same compare equal.
struct Looked
{
    QByteArray bytes;
    QByteArray looks; // a number a byte, into table
    QList<CharFormat> table;
    friend bool operator==(const Looked &, const Looked &) = default;
};
Looked looked(const QByteArray &bytes, const QByteArray &styles, const QList<CharFormat> &formats)
{
    Looked out{bytes, QByteArray(styles.size(), '\0'), {}};
    std::array<int, 256> number;
    number.fill(-1);
    for (qsizetype i = 0; i < styles.size(); ++i) {
        const auto style = static_cast<unsigned char>(styles[i]);
        if (number[style] < 0) {
            const CharFormat f = formats.value(style);
            qsizetype at = out.table.indexOf(f);
            if (at < 0) {
                at = out.table.size();
                out.table << f;
            }
            number[style] = int(at);
        }
        out.looks[i] = char(number[style]);
    }
    return out;
}
Looked looked(const RecoveryRecord &record)
{
    return looked(record.bytes, record.styles, record.formats);
}
// The same edits done the plain way, a look kept with each byte.
Looked naive(const RecoveryRecord &base, const QList<RecoveryEdit> &edits)
{
    QByteArray bytes = base.bytes;
    QList<CharFormat> looks;
    for (char style : base.styles)
        looks << base.formats.value(static_cast<unsigned char>(style));
    for (const RecoveryEdit &e : edits) {
        bytes.replace(e.position, e.removed, e.bytes);
        looks.remove(e.position, e.removed);
        for (qsizetype i = 0; i < e.styles.size(); ++i)
            looks.insert(e.position + i, e.formats.value(static_cast<unsigned char>(e.styles[i])));
    }
    // As a record: a style number a distinct look.
    QList<CharFormat> formats;
    QByteArray styles;
    for (const CharFormat &f : looks) {
        qsizetype at = formats.indexOf(f);
        if (at < 0) {
            at = formats.size();
            formats << f;
        }
        styles += char(at);
    }
    return looked(bytes, styles, formats);
}

QByteArray fileOf(const RecoveryRecord &base, const QList<RecoveryEdit> &edits,
                  QList<qsizetype> *entryEnds = nullptr)
{
    QByteArray bytes = RecoveryFile::write(base);
    if (entryEnds)
        entryEnds->clear();
    for (const RecoveryEdit &e : edits) {
        bytes += RecoveryFile::entry(base.id, e);
        if (entryEnds)
            *entryEnds << bytes.size();
    }
    return bytes;
}

std::optional<RecoveryRecord> readFile(const QString &path,
                                       RecoveryFile::ReadNotes *notes = nullptr)
{
    QString error;
    return RecoveryFile::read(contentOf(path), &error, notes);
}

// What the recovery file holds now is the document as it is.
bool fileHoldsDocument(const QString &path, const frmDocument &document)
{
    const std::optional<RecoveryRecord> record = readFile(path);
    return record && looked(*record) == looked(DocumentRecovery::recordOf(document)) &&
           record->caption == document.caption();
}

DocumentRecovery *keeperOf(frmDocument *document)
{
    return document->findChild<DocumentRecovery *>(QString(), Qt::FindDirectChildrenOnly);
}

QString script(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("total%1 = (total + %1) / 2; // line\r\n").arg(i);
    return text;
}

} // namespace

class RecoveryJournalTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_state;
    QString folderPath() const { return m_state->filePath("tintpad/recovery"); }

private slots:
    void init()
    {
        m_state = std::make_unique<QTemporaryDir>();
        qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
    }

    // A base and its journal read back as the edits made one by one.
    void journalReplay_data()
    {
        QTest::addColumn<QList<RecoveryEdit>>("edits");
        QTest::newRow("none") << QList<RecoveryEdit>{};
        QTest::newRow("typed at the end")
            << QList<RecoveryEdit>{edit(14, 0, "x"), edit(15, 0, "y;")};
        QTest::newRow("typed at the start") << QList<RecoveryEdit>{edit(0, 0, "// ")};
        QTest::newRow("typed over a selection") << QList<RecoveryEdit>{edit(8, 3, "900")};
        QTest::newRow("removed") << QList<RecoveryEdit>{edit(5, 3, ""), edit(0, 1, "")};
        QTest::newRow("recoloured") << QList<RecoveryEdit>{
            edit(0, 5, "total", {look(0x123456), look(0xabcdef, true, true)})};
        QTest::newRow("here and there") << QList<RecoveryEdit>{
            edit(14, 0, "a"), edit(0, 0, "b"), edit(7, 0, "c"), edit(15, 1, ""), edit(3, 0, "d")};
        QTest::newRow("everything removed, then typed")
            << QList<RecoveryEdit>{edit(0, 14, ""), edit(0, 0, "new", {look(1), look(2)})};
        QList<RecoveryEdit> manyLooks;
        for (int i = 0; i < 300; ++i) // more looks over time than a record holds at once
            manyLooks << edit(0, i == 0 ? 0 : 1, "z", {look(ColourValue(0x10000 + i))});
        QTest::newRow("three hundred looks, one at a time") << manyLooks;
    }
    void journalReplay()
    {
        QFETCH(QList<RecoveryEdit>, edits);
        const RecoveryRecord base = baseRecord();
        QString error;
        RecoveryFile::ReadNotes notes;
        const std::optional<RecoveryRecord> back =
            RecoveryFile::read(fileOf(base, edits), &error, &notes);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(looked(*back), naive(base, edits));
        QCOMPARE(notes.edits, int(edits.size()));
        QVERIFY(!notes.cutShort);
        QCOMPARE(back->caption, base.caption);
        QCOMPARE(back->encoding, base.encoding);
        QCOMPARE(back->id, base.id);
    }

    // A kill during an append, or a journal cut anywhere: the base and every whole edit
    // before the cut, never an error.
    void journalCutAnywhere()
    {
        const RecoveryRecord base = baseRecord();
        const QList<RecoveryEdit> edits{edit(14, 0, "abc"), edit(0, 0, "x"), edit(5, 2, "")};
        QList<qsizetype> ends;
        const QByteArray whole = fileOf(base, edits, &ends);
        const qsizetype baseEnd = RecoveryFile::write(base).size();
        for (qsizetype cut = baseEnd; cut <= whole.size(); ++cut) {
            const int wholeEdits = int(std::count_if(ends.begin(), ends.end(),
                                                     [cut](qsizetype end) { return end <= cut; }));
            QString error;
            RecoveryFile::ReadNotes notes;
            const std::optional<RecoveryRecord> back =
                RecoveryFile::read(whole.first(cut), &error, &notes);
            QVERIFY2(back, qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(error)));
            QCOMPARE(notes.edits, wholeEdits);
            QCOMPARE(notes.cutShort, !ends.contains(cut) && cut != baseEnd);
            QCOMPARE(looked(*back), naive(base, edits.mid(0, wholeEdits)));
        }
    }

    // Whole entries that fail their checksum, or do not fit the text, damage the file.
    void journalDamaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const RecoveryRecord base = baseRecord();
        const QList<RecoveryEdit> edits{edit(14, 0, "total = 900;")};
        QByteArray flipped = fileOf(base, edits);
        flipped[flipped.lastIndexOf("900")] = '1';
        QTest::newRow("a bit flipped in an edit")
            << flipped << "An edit in its journal fails its checksum: it was changed or damaged.";
        RecoveryRecord other = base;
        other.id = 42;
        QTest::newRow("an edit of another record")
            << RecoveryFile::write(base) + RecoveryFile::entry(other.id, edits.first())
            << "An edit in its journal fails its checksum: it was changed or damaged.";
        QTest::newRow("an edit past the end")
            << fileOf(base, {edit(15, 0, "x")}) << "An edit in its journal is damaged.";
        QTest::newRow("a removal past the end")
            << fileOf(base, {edit(10, 5, "")}) << "An edit in its journal is damaged.";
        RecoveryEdit noLook = edit(0, 0, "ab");
        noLook.styles[1] = '\x05';
        QTest::newRow("a style without a look")
            << fileOf(base, {noLook}) << "An edit in its journal is damaged.";
    }
    void journalDamaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QString reason;
        QVERIFY(!RecoveryFile::read(bytes, &reason));
        QCOMPARE(reason, error);
    }

    // The head tells a writer which record a file holds and a reader how much to read.
    void head()
    {
        const RecoveryRecord base = baseRecord();
        const QByteArray file = RecoveryFile::write(base);
        QCOMPARE(RecoveryFile::idOf(file.first(RecoveryFile::kHeadSize)), base.id);
        QCOMPARE(RecoveryFile::largestSize(file.first(RecoveryFile::kHeadSize)),
                 file.size() + RecoveryFile::kLargestJournal);
        QVERIFY(!RecoveryFile::idOf(file.first(RecoveryFile::kHeadSize - 1)));
        QVERIFY(!RecoveryFile::idOf(QByteArray("TINTPAD RECOVERY 1\n") + QByteArray(16, 'x')));
    }

    // Every encoding the loader can report is kept as itself.
    void everyEncoding_data()
    {
        QTest::addColumn<int>("kind");
        for (int kind = 0; kind <= TextEncoding::kLastKind; ++kind)
            QTest::newRow(qPrintable(TextEncoding(TextEncoding::Kind(kind)).name())) << kind;
    }
    void everyEncoding()
    {
        QFETCH(int, kind);
        RecoveryRecord record = baseRecord();
        record.encoding = TextEncoding::Kind(kind);
        QString error;
        const std::optional<RecoveryRecord> back =
            RecoveryFile::read(RecoveryFile::write(record), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(*back, record);
    }

    // The spans of changes, replayed over the old text in order, give the new text,
    // whatever the edits; their number stays bounded.
    void changeSpans_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("spread"); // how far apart edits fall
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u})
            QTest::newRow(qPrintable(QStringLiteral("typing in one place, seed %1").arg(seed)))
                << seed << 3;
        for (quint32 seed : {6u, 7u, 8u, 9u, 10u})
            QTest::newRow(qPrintable(QStringLiteral("anywhere, seed %1").arg(seed))) << seed << 0;
    }
    void changeSpans()
    {
        QFETCH(quint32, seed);
        QFETCH(int, spread);
        QRandomGenerator random(seed);
        const QByteArray old = QByteArray(2000, '.');
        QByteArray now = old;
        RecoveryChanges changes;
        int next = 'a';
        qint64 around = 1000;
        for (int i = 0; i < 400; ++i) {
            const qint64 length = now.size();
            qint64 at = spread ? std::clamp<qint64>(
                                     around + random.bounded(2 * spread + 1) - spread, 0, length)
                               : random.bounded(int(length) + 1);
            around = at;
            const int kind = random.bounded(3);
            const qint64 n = std::min<qint64>(random.bounded(1, 6), length - at);
            if (kind == 0 || n == 0) {
                const QByteArray typed(random.bounded(1, 4), char(next));
                changes.inserted(at, typed.size());
                now.insert(at, typed);
                around += typed.size();
            } else if (kind == 1) {
                changes.removed(at, n);
                now.remove(at, n);
            } else {
                changes.restyled(at, n);
                for (qint64 k = at; k < at + n; ++k)
                    now[k] = char(next);
            }
            next = next == 'z' ? 'a' : next + 1;
            QVERIFY(changes.spans().size() <= RecoveryChanges::kMostSpans);
        }
        QByteArray replayed = old;
        for (const RecoveryChanges::Span &span : changes.spans()) {
            QVERIFY(span.start <= span.end);
            replayed.replace(span.start, span.oldLength,
                             now.mid(span.start, span.end - span.start));
        }
        QCOMPARE(replayed, now);
        if (spread) // typing in one place stays one small span
            QVERIFY(changes.coveredBytes() < 1000);
    }

    // The troubles the safety net must survive, each as a user meets it in the frame.
    void safetyNet_data()
    {
        QTest::addColumn<int>("trouble");
        for (int i = 0; i < int(std::size(kTroubles)); ++i)
            QTest::newRow(kTroubles[i].name) << i;
    }
    void safetyNet()
    {
        QFETCH(int, trouble);
        (this->*kTroubles[trouble].run)();
    }

private:
    // Typing that never pauses keeps the file within a sync of the document, the base
    // written once.
    void typingOn()
    {
        QTemporaryDir files;
        const QString path = files.filePath("large.cs");
        QVERIFY(writeFile(path, script(60000).toUtf8())); // about 2.5 MB
        Fakes fakes;
        frmMain frame(fakes.factory());
        fakes.dialog->answers << path;
        FileCommands::Open(frame);
        frmDocument *document = frame.ActiveForm();
        QVERIFY(document);
        QTRY_COMPARE(document->caption(), path);
        RichTextBox &editor = *document->rtfText();
        QCOMPARE(editor.textLength(), script(60000).size());
        const QString file = frame.recovery()->fileFor(1);
        QSignalSpy bases(keeperOf(document), &DocumentRecovery::handedOver);

        const QList<int> places{editor.textLength(), 0, editor.textLength() / 2, 17};
        for (int round = 0; round < 8; ++round) {
            editor.setSelStart(places.at(round % places.size()));
            QTest::keyClicks(&editor, "x;");
            if (round == 3) { // a recolouring is an edit too
                editor.setSelStart(40);
                editor.setSelLength(5);
                editor.setSelColor(0x00ff00);
            }
            if (round < 3) {
                // While the base is still being copied: edits before and after the part
                // copied so far.
                QVERIFY(keeperOf(document)->copying());
                QCoreApplication::processEvents();
            } else {
                QTest::qWait(DocumentRecovery::kSyncMs / 2); // never the pause a base waits for
            }
        }
        QVERIFY(document->isModified());
        // How soon is the benchmark's business; here, that it all gets there.
        QTRY_VERIFY_WITH_TIMEOUT(fileHoldsDocument(file, *document), 30000);
        RecoveryFile::ReadNotes notes;
        const std::optional<RecoveryRecord> record = readFile(file, &notes);
        QVERIFY(record);
        QCOMPARE(bases.size(), 1); // one base; everything after it in the journal
        QVERIFY2(notes.edits >= 4, qPrintable(QString::number(notes.edits)));
        QVERIFY(contentOf(file).size() < editor.byteLength() * 2 + (64 << 10));
    }

    // Whatever Save does to the file, the typing is in the recovery file before it starts.
    void saveSoonAfterTyping()
    {
        QTemporaryDir files;
        const QString path = files.filePath("saved.cs");
        QVERIFY(writeFile(path, "old text\r\n"));
        Fakes fakes;
        frmMain frame(fakes.factory());
        fakes.dialog->answers << path;
        FileCommands::Open(frame);
        frmDocument *document = frame.ActiveForm();
        QTRY_COMPARE(document->caption(), path);
        RichTextBox &editor = *document->rtfText();
        editor.moveToEnd();
        QTest::keyClicks(&editor, "first");
        QTRY_VERIFY(fileHoldsDocument(frame.recovery()->fileFor(1), *document));
        QTest::keyClicks(&editor, " then more");
        bool heldBeforeWrite = false;
        connect(&editor, &RichTextBox::aboutToSave, this, [&] {
            heldBeforeWrite = fileHoldsDocument(frame.recovery()->fileFor(1), *document) &&
                              contentOf(path) == "old text\r\n";
        });
        QVERIFY(FileCommands::SaveDocument(frame, *document));
        QVERIFY(heldBeforeWrite);
        QCOMPARE(contentOf(path), QByteArray("old text\r\nfirst then more"));
        QVERIFY(!QFile::exists(frame.recovery()->fileFor(1))); // saved: nothing to recover
    }

    // A new base that cannot be written leaves the old file, which goes on taking the
    // edits; the status panel says so until a write succeeds again.
    void copyCannotBeWritten()
    {
        Fakes fakes;
        frmMain frame(fakes.factory());
        frmDocument *document = frame.CreateDocumentWindow();
        RichTextBox &editor = *document->rtfText();
        QTest::keyClicks(&editor, "kept");
        const QString file = frame.recovery()->fileFor(1);
        QTRY_VERIFY(fileHoldsDocument(file, *document));
        const quint64 id = readFile(file)->id;
        // Where the new copy is written first, something that cannot be written.
        QVERIFY(QDir().mkpath(file + ".new/x"));
        DocumentRecovery *keeper = keeperOf(document);
        keeper->copySoon();
        QLabel *panel = frame.sbStatusBar()->recoveryPanel();
        QTRY_VERIFY(panel->isVisibleTo(&frame));
        QVERIFY2(panel->text().startsWith("Unsaved work is not protected"),
                 qPrintable(panel->text()));
        QTest::keyClicks(&editor, " and more");
        QTRY_VERIFY(fileHoldsDocument(file, *document));
        QCOMPARE(readFile(file)->id, id); // still the old base, with its journal
        QVERIFY(panel->isVisibleTo(&frame));
        QVERIFY(QDir(file + ".new").removeRecursively());
        keeper->copySoon();
        QTRY_VERIFY(!panel->isVisibleTo(&frame));
        QTRY_VERIFY(readFile(file) && readFile(file)->id != id);
        QVERIFY(fileHoldsDocument(file, *document));
    }

    // Recovered documents whose new files cannot be written keep the old files.
    void recoverOnAFullDisk()
    {
        RecoveryRecord one = baseRecord(), two = baseRecord();
        two.caption = "Document 2";
        QVERIFY(writeOrphan(folderPath(), "1", RecoveryFile::write(one)));
        QVERIFY(writeOrphan(folderPath(), "2", RecoveryFile::write(two)));
        Fakes fakes;
        frmMain frame(fakes.factory());
        for (int n : {1, 2})
            QVERIFY(QDir().mkpath(frame.recovery()->fileFor(n) + ".new/x"));
        fakes.messageBox->picks = {B::Recover};
        frame.offerRecovery();
        QTRY_COMPARE(int(frame.documents().size()), 2);
        QTRY_VERIFY(!LongWork::runningOn(frame.documents().first()->rtfText()));
        QVERIFY(QFile::exists(folderPath() + "/dead-frame-1.recovery"));
        QVERIFY(QFile::exists(folderPath() + "/dead-frame-2.recovery"));
        QVERIFY(frame.sbStatusBar()->recoveryPanel()->isVisibleTo(&frame));
        // Once the disk takes them again, the new files are written (and the old ones are
        // offered no more once these documents are saved or discarded).
        for (int n : {1, 2})
            QVERIFY(QDir(frame.recovery()->fileFor(n) + ".new").removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(frame.recovery()->fileFor(1)) &&
                                     QFile::exists(frame.recovery()->fileFor(2)),
                                 DocumentRecovery::kRetryMs + 3000);
        QTRY_VERIFY(!frame.sbStatusBar()->recoveryPanel()->isVisibleTo(&frame));
    }

    // A flipped bit in the base or in an edit: set aside as damaged and named.
    void bitFlipped()
    {
        QByteArray inBase = RecoveryFile::write(baseRecord());
        inBase[inBase.indexOf("100")] = '9';
        QByteArray inEdit = fileOf(baseRecord(), {edit(14, 0, "x = 1;")});
        inEdit[inEdit.lastIndexOf("x = 1;")] = 'y';
        QVERIFY(writeOrphan(folderPath(), "1", inBase));
        QVERIFY(writeOrphan(folderPath(), "2", inEdit));
        QVERIFY(writeOrphan(folderPath(), "3", fileOf(baseRecord(), {edit(0, 0, "ok ")})));
        Fakes fakes;
        frmMain frame(fakes.factory());
        fakes.messageBox->picks = {B::Recover};
        frame.offerRecovery();
        QCOMPARE(fakes.messages.choices.size(), 1);
        const QString question = fakes.messages.choices.first();
        QVERIFY2(question.startsWith("Tintpad ended without saving 1 document."),
                 qPrintable(question));
        QVERIFY(question.contains("dead-frame-1.recovery.damaged"));
        QVERIFY(question.contains("dead-frame-2.recovery.damaged"));
        QTRY_COMPARE(int(frame.documents().size()), 1);
        QCOMPARE(frame.documents().first()->rtfText()->Text(), QString("ok total = 100;\r\n"));
        QVERIFY(QFile::exists(folderPath() + "/dead-frame-1.recovery.damaged"));
        QVERIFY(QFile::exists(folderPath() + "/dead-frame-2.recovery.damaged"));
    }

    // Not a note that goes after a few seconds: the panel stays while it is so.
    void unwritableFolder()
    {
        QTemporaryDir blocked;
        QVERIFY(writeFile(blocked.filePath("state"), "x"));
        qputenv("XDG_STATE_HOME", blocked.filePath("state").toLocal8Bit());
        Fakes fakes;
        frmMain frame(fakes.factory());
        QVERIFY(!frame.recovery());
        QLabel *panel = frame.sbStatusBar()->recoveryPanel();
        const QString said = QStringLiteral("Unsaved work is not protected: its folder "
                                            "\"%1/tintpad/recovery\" cannot be written.")
                                 .arg(blocked.filePath("state"));
        QCOMPARE(panel->text(), said);
        QVERIFY(panel->isVisibleTo(&frame));
        QTest::keyClicks(frame.CreateDocumentWindow()->rtfText(), "work");
        QTest::qWait(6000); // past the few seconds a note shows
        QCOMPARE(panel->text(), said);
        QVERIFY(panel->isVisibleTo(&frame));
    }

    // Thousands of files: a question that fits the screen, and Recover a few a turn under
    // the busy pointer, which Cancel stops with the rest kept. (3,000 show it as 10,000
    // would; each file costs the sanitizer build some milliseconds to make and read.)
    void manyFiles()
    {
        const int count = 3000;
        for (int i = 1; i <= count; ++i) {
            RecoveryRecord record = baseRecord();
            record.caption = QStringLiteral("Document %1").arg(i);
            QVERIFY(writeOrphan(folderPath(), QString::number(i), RecoveryFile::write(record)));
        }
        Fakes fakes;
        frmMain frame(fakes.factory());
        fakes.messageBox->picks = {B::Recover};
        frame.offerRecovery();
        QCOMPARE(fakes.messages.choices.size(), 1);
        const QString question = fakes.messages.choices.first();
        QVERIFY(question.startsWith(
            QStringLiteral("Tintpad ended without saving %1 documents.").arg(count)));
        QVERIFY2(question.count('\n') <= 16, qPrintable(question));
        QVERIFY(question.contains(QStringLiteral("and %1 more").arg(count - 10)));
        // Only some are open when the question's answer returns; the rest come turn by turn.
        const int first = int(frame.documents().size());
        QVERIFY2(first >= 1 && first < count, qPrintable(QString::number(first)));
        LongWork *work = frame.recovery()->findChild<LongWork *>();
        QVERIFY(work && work->isRunning());
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QTRY_VERIFY(frame.documents().size() > first);
        work->cancel();
        QVERIFY(!QGuiApplication::overrideCursor());
        const int opened = int(frame.documents().size());
        QVERIFY(opened < count);
        // Every file not opened is still there for a later start; those opened are kept
        // under this frame.
        QCOMPARE(int(QDir(folderPath()).entryList({"dead-frame-*.recovery"}, QDir::Files).size()),
                 count - opened);
        QCOMPARE(int(QDir(folderPath()).entryList({"*.recovery"}, QDir::Files).size()), count);
    }

    struct Trouble
    {
        const char *name;
        void (RecoveryJournalTest::*run)();
    };
    static constexpr Trouble kTroubles[] = {
        {"typing on in a large document, then a crash", &RecoveryJournalTest::typingOn},
        {"Save less than 2 s after typing, then a kill while it writes",
         &RecoveryJournalTest::saveSoonAfterTyping},
        {"a new copy cannot be written (a full disk)", &RecoveryJournalTest::copyCannotBeWritten},
        {"Recover on a full disk", &RecoveryJournalTest::recoverOnAFullDisk},
        {"one bit flipped inside a recovery file", &RecoveryJournalTest::bitFlipped},
        {"an unwritable state folder", &RecoveryJournalTest::unwritableFolder},
        {"thousands of recovery files", &RecoveryJournalTest::manyFiles},
    };
};

QTEST_MAIN(RecoveryJournalTest)
#include "tst_recoveryjournal.moc"
