// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on the frame from a file manager open as File > Open opens them; other
// drops are left to whoever takes them, and a drop on an editor stays with the editor.
#include "Fakes.h"
#include "FrameFixture.h"
#include "TestFiles.h"
#include "colouring/GetColors.h"
#include "colouring/ParseColourNumber.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "shell/FileDrop.h"
#include "shell/FileOpenQueue.h"
#include "shell/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

using frametest::captions;

// The second entry colours "/" and the third ";": the checks below expect colour 255 on the slash
// of "a/b" and 65280 on the first semicolon of ";;".
const QStringList kTable{QStringLiteral("x"), QStringLiteral("255"), QStringLiteral("65280")};

// Drags data over target and drops it there; whether the drop was taken.
bool dropOn(QWidget *target, QMimeData *data)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // Qt offers a drag enter to the target and then to its parents until one takes it, and hands
    // the drop to the widget that did. So the drop has to follow an accepted enter, and the target
    // may be a child of the widget that does the work.
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

// The tests share the temporary folders, the fakes and the colour table set in initTestCase, but
// each one that needs a frame builds its own, so window counts and captions start afresh.
class TestFileDrop : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;
    QTemporaryDir m_files;
    Fakes m_fakes;

    // Hands back the full path, which is also the caption expected on a document opened from the
    // file.
    QString makeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.filePath(name);
        testfiles::writeFile(path, bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid() && m_files.isValid());
        // Set before the first frame exists, so that settings kept under the user's configuration
        // folder are looked up in the temporary one.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        GetColors::fillFrom(kTable); // "/" red, ";" green, the rest black
    }

    void localFiles_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("two files")
            << QList<QUrl>{QUrl::fromLocalFile("/tmp/a.cs"), QUrl::fromLocalFile("/tmp/b c.cs")}
            << QStringList{"/tmp/a.cs", "/tmp/b c.cs"};
        QTest::newRow("not local") << QList<QUrl>{QUrl("https://example.org/a.cs"), QUrl("sftp://host/b.cs")}
                                   << QStringList{};
        QTest::newRow("mixed") << QList<QUrl>{QUrl("https://example.org/a.cs"), QUrl::fromLocalFile("/tmp/é.cs")}
                               << QStringList{QStringLiteral("/tmp/é.cs")};
        // The path comes out decoded: %20 turns into a space and %23 into "#", which unescaped in
        // a URL would begin a fragment.
        QTest::newRow("encoded") << QList<QUrl>{QUrl("file:///tmp/a%20b%23.cs")} << QStringList{"/tmp/a b#.cs"};
    }

    void localFiles()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QStringList, files);
        QMimeData data;
        data.setUrls(urls);
        QCOMPARE(FileDrop::localFiles(&data), files);
    }

    void dropOpensEachFile_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the frame") << "frame";
        QTest::newRow("the empty area") << "area";
        QTest::newRow("a document's title bar") << "window";
    }

    void dropOpensEachFile()
    {
        QFETCH(QString, where);
        frmMain frame(m_fakes.factory());
        frame.resize(700, 500);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // This window gives the third row something to aim at and is the first of the 3 documents
        // counted below.
        frame.CreateDocumentWindow();
        const QString a = makeFile("a.cs", "a/b\r\n"), b = makeFile("b.cs", ";;\r\n");
        const QString missing = m_files.filePath("missing.cs");

        QWidget *target = where == "frame"  ? static_cast<QWidget *>(&frame)
                          : where == "area" ? frame.mdiArea()->viewport()
                                            : static_cast<QWidget *>(frame.mdiArea()->subWindowList().first());
        auto *data = new QMimeData;
        // The missing file stands between the two good ones, so b.cs opens only if a failure does
        // not end the queue.
        data->setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(missing), QUrl::fromLocalFile(b)});
        QVERIFY(dropOn(target, data));
        // Opening goes on in the event loop after the drop has returned. The count alone does not
        // say that the last file is finished, so the queue must be idle too before texts and
        // colours are read.
        QTRY_COMPARE(frame.DocumentCount(), 3);
        QTRY_VERIFY(frame.openQueue().isIdle());
        // Open's rules: a new numbered window each, the path as caption; the file that
        // cannot be read gets Open's message and no window.
        QCOMPARE(captions(frame.mdiArea()), QStringList({"Document 1", a, b}));
        // One message for one missing file. As the rows share m_fakes, this holds only while each
        // new frame starts with an empty message box.
        QCOMPARE(m_fakes.messageBox->texts.size(), 1);
        QVERIFY(m_fakes.messageBox->texts.first().startsWith("Cannot open the file \"" + missing + "\""));
        RichTextBox *editor = frame.ActiveForm()->rtfText();
        QCOMPARE(editor->Text(), QStringLiteral(";;\r\n"));
        QCOMPARE(editor->colourAt(0), ColourValue(65280));
        // In creation order index 0 is "Document 1" and index 1 is a.cs. Its text is "a/b", so
        // position 1 has the slash's colour and position 0 is black.
        auto *first = qobject_cast<frmDocument *>(frame.mdiArea()->subWindowList(QMdiArea::CreationOrder).at(1)->widget());
        QCOMPARE(first->rtfText()->colourAt(1), ColourValue(255));
        QCOMPARE(first->rtfText()->colourAt(0), ColourValue(0));
        delete data;
    }

    void otherDropsAreLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "text";
        QTest::newRow("web address") << "url";
    }

    void otherDropsAreLeftAlone()
    {
        QFETCH(QString, kind);
        frmMain frame(m_fakes.factory());
        QMimeData data;
        if (kind == "text")
            data.setText(QStringLiteral("just text"));
        else
            data.setUrls({QUrl("https://example.org/a.cs")});
        QVERIFY(!dropOn(&frame, &data));
        // When nothing should happen there is no condition to wait for; the short wait lets a
        // wrongly queued opening show itself before the count.
        QTest::qWait(20);
        QCOMPARE(frame.DocumentCount(), 0);
    }

    // A file manager offers Move as well as Copy; the program only ever copies, and files
    // dropped on a document's text open as documents, the text untouched.
    void droppedFilesAreCopiedNeverMoved_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("proposed");
        QTest::newRow("editor, Copy proposed") << "editor" << int(Qt::CopyAction);
        QTest::newRow("editor, Move proposed") << "editor" << int(Qt::MoveAction);
        QTest::newRow("frame, Move proposed") << "frame" << int(Qt::MoveAction);
    }
    void droppedFilesAreCopiedNeverMoved()
    {
        QFETCH(QString, where);
        QFETCH(int, proposed);
        frmMain frame(m_fakes.factory());
        frame.resize(700, 500);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        RichTextBox *editor = frame.CreateDocumentWindow()->rtfText();
        const QString file = makeFile("c.cs", "c\r\n");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        // The drop carries text as well, which an editor could insert; the empty editor at the end
        // shows that it was handled as files.
        data.setText(QUrl::fromLocalFile(file).toString());
        QWidget *target = where == "editor" ? editor->viewport() : static_cast<QWidget *>(&frame);
        const QPoint at = target->rect().center();
        // Both actions must be on offer: Qt falls back to Copy when setDropAction gets one that is
        // not, and the Move rows would then test nothing.
        const auto actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::DropAction(proposed));
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        // The source acts on the action reported back, and one told Move may delete its files.
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::DropAction(proposed));
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QTRY_COMPARE(frame.DocumentCount(), 2);
        QCOMPARE(captions(frame.mdiArea()), QStringList({"Document 1", file}));
        QCOMPARE(editor->Text(), QString());
    }

    void textDroppedOnAnEditorIsInserted()
    {
        frmMain frame(m_fakes.factory());
        frame.resize(700, 500);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        RichTextBox *editor = frame.CreateDocumentWindow()->rtfText();
        QMimeData data;
        data.setText(QStringLiteral("dropped"));
        QVERIFY(dropOn(editor->viewport(), &data));
        QCOMPARE(editor->Text(), QStringLiteral("dropped"));
        QTest::qWait(20);
        // Still the one document made above: the text went into the editor and no file was opened.
        QCOMPARE(frame.DocumentCount(), 1);
    }
};

QTEST_MAIN(TestFileDrop)
#include "tst_filedrop.moc"
