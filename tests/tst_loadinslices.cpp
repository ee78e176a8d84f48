// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a huge file in the frame: it is read a slice at a time while the event loop
// keeps running, with the busy pointer; its window shows once the text is all in; Esc,
// the progress window's Cancel, closing the window or the frame end the load and leave no
// window behind. Underneath, the file is read on a worker thread into a document that no
// view shows until it is all in; stopping the load stops the worker.
#include "EditorProbe.h"
#include "EditorTestFiles.h"
#include "Fakes.h"

#include "documents/FileCommands.h"
#include "documents/LoadRun.h"
#include "documents/PrintCommand.h"
#include "documents/frmDocument.h"
#include "editor/FileLoad.h"
#include "editor/RichTextBox.h"
#include "shell/frmMain.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr qsizetype kSize = 24 << 20; // well above LoadRun::kSlicedFromBytes

QByteArray script(qsizetype size, const QByteArray &lineBreak)
{
    const QByteArray line =
        "x = (a + b) * c; $y[1] = {2}; !z % 3 - 4 / 5 : caf\xc3\xa9" + lineBreak;
    QByteArray out;
    out.reserve(size + line.size());
    while (out.size() < size)
        out += line;
    return out;
}

// Coloured markup of about size bytes.
QByteArray markup(qsizetype size)
{
    QByteArray out = "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}";
    out.reserve(size + 64);
    while (out.size() < size)
        out += "\\cf1 x = 1;\\cf0  y(caf\\'e9)\\par ";
    return out + "}";
}

QByteArray utf16le(const QByteArray &ascii)
{
    QByteArray out;
    out.reserve(2 * ascii.size());
    for (const char c : ascii)
        out.append(c).append('\0');
    return out;
}

// Threads of this process, by id: the worker's among them while it runs.
QSet<QString> threads()
{
    const QStringList ids =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

// Steps a load until the worker has read something.
bool readSome(FileLoad &load)
{
    for (int i = 0; i < 20000 && load.bytesDone() == 0; ++i)
        if (load.step() != FileLoad::Reading)
            return false;
    return load.bytesDone() > 0;
}

} // namespace

class TestLoadInSlices : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opens_data();
    void opens();
    void cancels_data();
    void cancels();
    void stopsTheWorker_data();
    void stopsTheWorker();
    void loadedDocumentWorks();
    void cancelledReloadKeepsText();
    void firstScreenWhileTheRestIsRead();

private:
    // The frame's document windows, shown or hidden.
    QList<QMdiSubWindow *> windows() const { return m_frame->mdiArea()->subWindowList(); }
    frmDocument *shownDocument(const QString &caption) const
    {
        for (QMdiSubWindow *window : windows())
            if (auto *document = qobject_cast<frmDocument *>(window->widget());
                document && window->isVisible() && document->caption() == caption)
                return document;
        return nullptr;
    }

    QTemporaryDir m_dir;
    Fakes m_fakes;
    std::unique_ptr<frmMain> m_frame;
};

void TestLoadInSlices::init()
{
    m_frame = std::make_unique<frmMain>(m_fakes.factory());
    m_frame->resize(800, 600);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void TestLoadInSlices::cleanup()
{
    m_frame.reset();
    m_fakes.messages.clear();
}

void TestLoadInSlices::opens_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved"); // what Save writes back
    const QByteArray crlf = script(kSize, "\r\n");
    QTest::newRow("UTF-8, CR LF") << crlf << crlf;
    const QByteArray lf = script(kSize, "\n");
    QTest::newRow("lone LFs") << lf << QByteArray(lf).replace("\n", "\r\n");
    // The last slice proves it is not UTF-8: the reading starts over.
    const QByteArray eightBit = script(kSize, "\r\n") + "\xff;\r\n";
    QTest::newRow("Windows-1252 found at the end") << eightBit << eightBit;
    const QByteArray wide = utf16le(script(kSize / 2, "\r\n").replace("\xc3\xa9", "e"));
    QTest::newRow("UTF-16 without a mark") << wide << wide;
    // Parsed on the worker too; saved as the text it shows.
    const QByteArray rtf = markup(kSize);
    const QByteArray shown = QByteArray("x = 1; y(caf\xc3\xa9)\r\n").repeated(rtf.count("\\par "));
    QTest::newRow("markup") << rtf << shown;
}

void TestLoadInSlices::opens()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    const QString path = m_dir.filePath(QStringLiteral("huge.cs"));
    QVERIFY(testfiles::writeFile(path, file));

    int turns = 0, lockedTurns = 0;
    bool busySeen = false;
    RichTextBox *editor = nullptr;
    QTimer ticks;
    ticks.setInterval(2);
    connect(&ticks, &QTimer::timeout, this, [&] {
        ++turns;
        busySeen = busySeen || QGuiApplication::overrideCursor();
        // Between the load's turns its document takes no edit, as under any long work.
        if (m_frame->findChild<LoadRun *>() && editor && editor->editsLocked())
            ++lockedTurns;
    });
    ticks.start();
    FileCommands::OpenFile(*m_frame, path);
    editor = qobject_cast<frmDocument *>(windows().first()->widget())->rtfText();
    // The window waits, hidden, until the text is in.
    QCOMPARE(windows().size(), 1);
    QVERIFY(!windows().first()->isVisible());
    QVERIFY(QGuiApplication::overrideCursor());
    QTRY_VERIFY_WITH_TIMEOUT(shownDocument(path), 120000);
    // The event loop ran while the file was read.
    QVERIFY2(turns >= 2, qPrintable(QString::number(turns)));
    QVERIFY(busySeen);
    QVERIFY(lockedTurns > 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(windows().size(), 1);
    QCOMPARE(m_fakes.messages.texts, QStringList());

    // The text is the file's, and Save gives it back.
    frmDocument *document = shownDocument(path);
    QCOMPARE(m_frame->ActiveForm(), document);
    QVERIFY(!document->rtfText()->editsLocked());
    QCOMPARE(testfiles::savedBytes(*document->rtfText()).size(), saved.size());
    QVERIFY(testfiles::savedBytes(*document->rtfText()) == saved);
    QCOMPARE(document->statusNote(), QString());
}

void TestLoadInSlices::cancels_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("rtf");
    for (const bool rtf : {false, true}) {
        const char *kind = rtf ? "markup" : "plain";
        QTest::addRow("%s, Esc", kind) << QStringLiteral("esc") << rtf;
        QTest::addRow("%s, the progress window's Cancel", kind) << QStringLiteral("button") << rtf;
        QTest::addRow("%s, closing its window", kind) << QStringLiteral("window") << rtf;
        QTest::addRow("%s, closing the frame", kind) << QStringLiteral("frame") << rtf;
    }
}

void TestLoadInSlices::cancels()
{
    QFETCH(QString, how);
    QFETCH(bool, rtf);
    const QString path =
        m_dir.filePath(rtf ? QStringLiteral("huge.rtf") : QStringLiteral("huge.cs"));
    const QByteArray file = rtf ? markup(4 * kSize) : script(4 * kSize, "\r\n");
    QVERIFY(testfiles::writeFile(path, file));
    // A document already open keeps its text.
    frmDocument *other = m_frame->CreateDocumentWindow();
    other->rtfText()->setPlainContent(QStringLiteral("kept;"));

    FileCommands::OpenFile(*m_frame, path);
    QCOMPARE(windows().size(), 2);
    LoadRun *run = m_frame->findChild<LoadRun *>();
    QVERIFY(run);
    run->setProgressAfter(0);
    QTRY_VERIFY(m_frame->findChild<QProgressDialog *>());
    auto *progress = m_frame->findChild<QProgressDialog *>();
    QTRY_VERIFY(progress->isVisible());
    QVERIFY(run->isRunning());

    if (how == QLatin1String("esc")) {
        QTest::keyClick(m_frame.get(), Qt::Key_Escape);
    } else if (how == QLatin1String("button")) {
        auto *button = progress->findChild<QPushButton *>();
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (how == QLatin1String("window")) {
        windows().last()->close();
    } else {
        m_frame->close();
        QTRY_COMPARE(windows().size(), 0);
        QVERIFY(!QGuiApplication::overrideCursor());
        return;
    }
    // No window for the file; the other document as it was.
    QTRY_COMPARE(windows().size(), 1);
    QVERIFY(!QGuiApplication::overrideCursor());
    QTRY_VERIFY(!m_frame->findChild<QProgressDialog *>());
    QVERIFY(!m_frame->findChild<LoadRun *>());
    QCOMPARE(other->rtfText()->Text(), QStringLiteral("kept;"));
    QCOMPARE(m_fakes.messages.texts, QStringList());
    QCOMPARE(testfiles::contentOf(path), file);
}

void TestLoadInSlices::stopsTheWorker_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("destroy"); // the load is dropped rather than cancelled
    const QByteArray utf8 = script(4 * kSize, "\r\n");
    QTest::newRow("cancelled") << utf8 << false;
    QTest::newRow("dropped") << utf8 << true;
    // Read again as Windows-1252 from early on: the worker waits for a new document.
    const QByteArray early = script(1 << 20, "\r\n") + "\xff;\r\n" + utf8;
    QTest::newRow("cancelled while read again") << early << false;
}

void TestLoadInSlices::stopsTheWorker()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, destroy);
    const QString path = m_dir.filePath(QStringLiteral("huge.cs"));
    QVERIFY(testfiles::writeFile(path, file));
    RichTextBox editor;
    editor.setPlainContent(QStringLiteral("kept;"));
    const QSet<QString> threadsBefore = threads();

    auto load = std::make_unique<FileLoad>(editor, path);
    QVERIFY(readSome(*load));
    // One new thread, the worker (others may end meanwhile: workers of earlier loads).
    const QSet<QString> started = threads() - threadsBefore;
    QCOMPARE(started.size(), 1);
    if (destroy) {
        load.reset();
    } else {
        load->cancel();
        QCOMPARE(load->state(), FileLoad::Failed);
        QCOMPARE(load->errorString(), QStringLiteral("The load was cancelled."));
    }
    // The old content is back at once; the worker ends soon after.
    QCOMPARE(editor.Text(), QStringLiteral("kept;"));
    QTRY_VERIFY_WITH_TIMEOUT(!threads().intersects(started), 30000);
    QCOMPARE(editor.Text(), QStringLiteral("kept;"));
}

void TestLoadInSlices::loadedDocumentWorks()
{
    // A document filled on the worker and swapped in is the editor's like any other: it
    // takes keys and undoes them, saves its bytes, and survives being replaced again.
    const QString path = m_dir.filePath(QStringLiteral("some.cs"));
    const QByteArray file = script(3 << 20, "\r\n");
    QVERIFY(testfiles::writeFile(path, file));
    RichTextBox editor;
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    for (int round = 0; round < 2; ++round) {
        FileLoad load(editor, path);
        while (load.step() == FileLoad::Reading) {
        }
        QCOMPARE(load.state(), FileLoad::Done);
        QVERIFY(testfiles::savedBytes(editor) == file);
        QVERIFY(!editor.isModified());
    }
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&editor, QStringLiteral("q;"));
    QVERIFY(testfiles::savedBytes(editor) == file + "q;");
    QVERIFY(editor.isModified());
    // Undo goes back to the file's text and no further.
    while (EditorProbe::view(editor).isUndoAvailable())
        editor.undo();
    QVERIFY(testfiles::savedBytes(editor) == file);

    // A third load, stopped: the second's text stays.
    auto again = std::make_unique<FileLoad>(editor, path);
    QVERIFY(readSome(*again));
    again.reset();
    QVERIFY(testfiles::savedBytes(editor) == file);
}

void TestLoadInSlices::cancelledReloadKeepsText()
{
    // The load swaps documents under the lock: stopped half way, the old text is back,
    // shown and open to edits again.
    const QString path = m_dir.filePath(QStringLiteral("huge.cs"));
    const QByteArray file = script(kSize, "\r\n");
    QVERIFY(testfiles::writeFile(path, file));
    FileCommands::OpenFile(*m_frame, path);
    QTRY_VERIFY_WITH_TIMEOUT(shownDocument(path), 120000);
    frmDocument *document = shownDocument(path);
    RichTextBox &editor = *document->rtfText();

    QVERIFY(testfiles::writeFile(path, script(4 * kSize, "\n")));
    FileCommands::Reload(*m_frame, *document);
    LoadRun *run = m_frame->findChild<LoadRun *>();
    QVERIFY(run);
    QTRY_VERIFY(editor.editsLocked());
    QTest::keyClick(m_frame.get(), Qt::Key_Escape);
    QTRY_VERIFY(!m_frame->findChild<LoadRun *>());
    QTRY_VERIFY(shownDocument(path));
    QVERIFY(!editor.editsLocked());
    QVERIFY(testfiles::savedBytes(editor) == file);
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(&editor, QStringLiteral("q;"));
    QVERIFY(testfiles::savedBytes(editor) == "q;" + file);
}

void TestLoadInSlices::firstScreenWhileTheRestIsRead()
{
    // The window shows the first lines while the rest is read: locked, not to be saved,
    // and the whole file once it is in, at its end as after any Open.
    const QString path = m_dir.filePath(QStringLiteral("huge.cs"));
    const QByteArray file = "first line;\r\n" + script(4 * kSize, "\r\n");
    QVERIFY(testfiles::writeFile(path, file));
    FileCommands::OpenFile(*m_frame, path);
    QMdiSubWindow *window = windows().first();
    auto *document = qobject_cast<frmDocument *>(window->widget());
    RichTextBox &editor = *document->rtfText();
    QTRY_VERIFY(window->isVisible());
    QVERIFY(LoadRun::isLoading(*document));
    QVERIFY(editor.textLength() > 0);
    QVERIFY(editor.textLength() < file.size());
    QVERIFY(editor.Text().startsWith(QStringLiteral("first line;\r\nx = (a + b)")));
    QVERIFY(editor.editsLocked());
    QCOMPARE(editor.SelStart(), 0);

    // Save and Print wait for the whole text; nothing is written or printed meanwhile.
    const QString other = m_dir.filePath(QStringLiteral("other.cs"));
    m_fakes.dialog->answers << other;
    QVERIFY(!FileCommands::SaveDocument(*m_frame, *document));
    QVERIFY(!FileCommands::SaveDocumentAs(*m_frame, *document));
    PrintCommand::Print(*m_frame);
    QCOMPARE(m_fakes.messages.texts.size(), 3);
    QVERIFY(m_fakes.dialog->shown.empty());
    QVERIFY(!QFile::exists(other));

    QTRY_VERIFY_WITH_TIMEOUT(shownDocument(path), 120000);
    QVERIFY(!editor.editsLocked());
    QVERIFY(testfiles::savedBytes(editor) == file);
    QCOMPARE(editor.SelStart(), editor.textLength());
    QVERIFY(!document->isModified());
}

QTEST_MAIN(TestLoadInSlices)
#include "tst_loadinslices.moc"
