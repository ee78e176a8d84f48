// SPDX-License-Identifier: GPL-3.0-or-later
// Many files at once, from a command line, a later start or a drop: they open one a turn
// of the event loop under a busy pointer, and what failed is told in one message that
// lists it, with no window left for it.
#include "EditorTestFiles.h"
#include "Fakes.h"
#include "FrameFixture.h"
#include "TestFiles.h"
#include "editor/RichTextBox.h"
#include "shell/FileOpenQueue.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using frametest::captions;
using namespace testfiles;

// Each queue test builds a main window on the fakes, hands it lists of paths through openFiles,
// lets the event loop run until openQueue is idle, then compares the window captions, the document
// count and the texts the fake message box recorded. The position cache test uses a bare editor
// instead. The folder and the fakes belong to the test object and outlast a single test, so files
// written for one row are still there for the next. pathFor stays outside the slots so that Qt
// Test does not run it as a test.
class TestManyFiles : public QObject
{
    Q_OBJECT

private:
    Fakes m_fakes;
    QTemporaryDir m_dir;

    // "good" names a script made here, "missing" one that is not, "folder" this folder.
    QString pathFor(const QString &entry, int i)
    {
        // The folder exists, yet it cannot be opened as a file, which makes it a different failure
        // from a missing path.
        if (entry == QLatin1String("folder"))
            return m_dir.path();
        // The entry is part of the name, so "good" with 3 gives good-3.cs and no file written here
        // can ever bring a "missing" path into being.
        const QString path = m_dir.filePath(QStringLiteral("%1-%2.cs").arg(entry).arg(i));
        if (entry == QLatin1String("good"))
            writeFile(path, "a;b\r\n");
        return path;
    }

private slots:
    void failuresInOneMessage_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("listed"); // failures named in the message
        QTest::newRow("all good") << QStringList{"good", "good"} << 0;
        QTest::newRow("one missing") << QStringList{"missing"} << 1;
        QTest::newRow("missing, a folder, then good")
            << QStringList{"missing", "folder", "good"} << 2;
        QTest::newRow("good between failures")
            << QStringList{"missing", "good", "missing", "good"} << 2;
        // Five failures over the limit: the message must name kMostListed of them and end in "and
        // 5 more.", while the good file queued last still opens.
        QStringList many(FileOpenQueue::kMostListed + 5, QStringLiteral("missing"));
        many << QStringLiteral("good");
        QTest::newRow("more failures than a message lists") << many << FileOpenQueue::kMostListed;
    }

    void failuresInOneMessage()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, listed);
        QVERIFY(m_dir.isValid());
        frmMain frame(m_fakes.factory());
        QStringList paths, opened, failed;
        for (int i = 0; i < entries.size(); ++i) {
            paths << pathFor(entries.at(i), i);
            (entries.at(i) == QLatin1String("good") ? opened : failed) << paths.last();
        }
        frame.openFiles(paths);
        QTRY_VERIFY(frame.openQueue().isIdle());

        // Only the files that opened have windows, numbered without gaps.
        QCOMPARE(captions(frame.mdiArea()), opened);
        QCOMPARE(frame.DocumentCount(), opened.size());
        if (failed.isEmpty()) {
            QVERIFY(m_fakes.messageBox->texts.isEmpty());
            return;
        }
        QCOMPARE(m_fakes.messageBox->texts.size(), 1);
        const QString text = m_fakes.messageBox->texts.first();
        // The quotes are part of the search because the folder's path is also the beginning of
        // every other path here; without them it would be found inside the path of a missing file.
        int named = 0;
        for (const QString &path : failed)
            named += text.contains(QLatin1Char('"') + path + QLatin1Char('"')) ? 1 : 0;
        QCOMPARE(named, listed);
        if (failed.size() == 1)
            QVERIFY2(text.startsWith(
                         QStringLiteral("Cannot open the file \"%1\".\n").arg(failed.first())),
                     qPrintable(text));
        else
            QVERIFY2(
                text.startsWith(QStringLiteral("Cannot open these %1 files:").arg(failed.size())),
                qPrintable(text));
        if (failed.size() > listed)
            QVERIFY2(text.endsWith(QStringLiteral("and %1 more.").arg(failed.size() - listed)),
                     qPrintable(text));
        // The first line is the heading, which ends in a colon when several files failed, so only
        // the lines after it must be full sentences.
        for (const QString &line : text.split(QLatin1Char('\n')).mid(1))
            QVERIFY2(line.endsWith(QLatin1Char('.')), qPrintable(line));
    }

    void theEventLoopRunsBetweenFiles()
    {
        QVERIFY(m_dir.isValid());
        frmMain frame(m_fakes.factory());
        QStringList paths;
        for (int i = 0; i < 5; ++i)
            paths << pathFor(QStringLiteral("good"), 100 + i);
        frame.openFiles(paths);
        // Nothing opens inside the call: the caller, a later start's answer, has returned.
        QCOMPARE(frame.DocumentCount(), 0);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Stays -1 if the timer never fires, which the check below tells apart from a count of 0.
        int seen = -1;
        // Queued while the files wait: if the loop got no turn until the fifth file was open, this
        // would record 5 and fail.
        QTimer::singleShot(0, &frame, [&] { seen = frame.DocumentCount(); });
        QTRY_VERIFY(frame.openQueue().isIdle());
        QVERIFY2(seen >= 0 && seen < paths.size(), qPrintable(QString::number(seen)));
        QCOMPARE(frame.DocumentCount(), paths.size());
        QVERIFY(!QApplication::overrideCursor());
    }

    void listsKeepTheirOrder()
    {
        // A second list that arrives while the first is opening waits its turn.
        QVERIFY(m_dir.isValid());
        frmMain frame(m_fakes.factory());
        const QStringList first{pathFor("good", 200), pathFor("good", 201)};
        const QStringList second{pathFor("missing", 202), pathFor("good", 203)};
        frame.openFiles(first);
        // The zero timer makes the second call from inside the event loop, after the first
        // openFiles has returned.
        QTimer::singleShot(0, &frame, [&] { frame.openFiles(second); });
        QTRY_VERIFY(frame.openQueue().isIdle());
        QCOMPARE(captions(frame.mdiArea()), QStringList({first.at(0), first.at(1), second.at(1)}));
        QCOMPARE(m_fakes.messageBox->texts.size(), 1);
    }

    void positionCacheFitsTheText_data()
    {
        // Scintilla allocates every entry of its position cache at once (16 bytes each):
        // a window with a small text keeps the small cache, a large text gets the large one.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("large");
        QTest::newRow("empty") << "none" << 0 << false;
        QTest::newRow("a small file loaded") << "load" << 4000 << false;
        QTest::newRow("a large file loaded") << "load" << (1 << 20) << true;
        QTest::newRow("a small text set") << "set" << 4000 << false;
        QTest::newRow("a large text set") << "set" << (1 << 20) << true;
        QTest::newRow("text added until large") << "grow" << (1 << 20) << true;
    }

    void positionCacheFitsTheText()
    {
        QFETCH(QString, how);
        QFETCH(int, bytes);
        QFETCH(bool, large);
        QVERIFY(m_dir.isValid());
        RichTextBox editor;
        // The unit is 5 bytes, so 4000 gives 800 lines, and 1 << 20 gives 209715 lines or 1048575
        // bytes, one short of a mebibyte.
        const QByteArray text = QByteArray("ab;\r\n").repeated(bytes / 5);
        if (how == QLatin1String("load")) {
            QString error;
            QVERIFY2(writeAndLoad(editor, m_dir.filePath(QStringLiteral("cache.cs")), text, &error),
                     qPrintable(error));
        } else if (how == QLatin1String("set")) {
            editor.setPlainContent(QString::fromLatin1(text));
        } else if (how == QLatin1String("grow")) {
            editor.setPlainContent(QString::fromLatin1(text.left(text.size() / 2)));
            // SCI_ADDTEXT inserts at the caret, so the caret goes to the end first. The second
            // half then reaches Scintilla without passing through setPlainContent.
            editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
            editor.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, text.size() / 2, text.constData());
        }
        const long entries = editor.SendScintilla(QsciScintillaBase::SCI_GETPOSITIONCACHE);
        // At 16 bytes an entry, the large cache takes at least 1 MiB and the small one at most 16
        // KiB.
        QVERIFY2(large ? entries >= 65536 : entries <= 1024, qPrintable(QString::number(entries)));
    }

    void aHugeFileAmongThemLoadsInSlices()
    {
        // It goes the way File > Open takes it, a slice a turn, and the queue goes on.
        QVERIFY(m_dir.isValid());
        frmMain frame(m_fakes.factory());
        frame.show();
        const QString huge = m_dir.filePath(QStringLiteral("huge.cs"));
        // Lines of 8 bytes, 1179648 of them, make 9 MiB.
        QVERIFY(writeFile(huge, QByteArray("a;b(c)\r\n").repeated((9 << 20) / 8)));
        const QString small = pathFor(QStringLiteral("good"), 400);
        frame.openFiles({huge, small});
        QTRY_VERIFY(frame.openQueue().isIdle());
        // The captions get a longer wait of their own, so the huge file need not be finished when
        // the queue falls idle.
        QTRY_VERIFY_WITH_TIMEOUT(captions(frame.mdiArea()) == QStringList({huge, small}), 30000);
        QVERIFY(m_fakes.messageBox->texts.isEmpty());
    }

    void closingTheFrameDropsWhatWaits()
    {
        QVERIFY(m_dir.isValid());
        frmMain frame(m_fakes.factory());
        frame.show();
        frame.openFiles({pathFor("good", 300), pathFor("good", 301), pathFor("good", 302)});
        // Closed before the event loop has had a turn, so all three files are still waiting.
        frame.close();
        // Gives a turn that was still pending the chance to open a file, which the count below
        // would show.
        QTest::qWait(20);
        QVERIFY(frame.openQueue().isIdle());
        QCOMPARE(frame.DocumentCount(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestManyFiles)
#include "tst_manyfiles.moc"
