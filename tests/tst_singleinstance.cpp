// SPDX-License-Identifier: GPL-3.0-or-later
// One frame per user and display: the message a later start sends, the hand-over between
// two instances on a socket of the test's own, a stale socket left by a crashed run, a
// running instance that does not answer, and the command line's file names.
#include "shell/CommandLine.h"
#include "shell/InstanceMessage.h"
#include "shell/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Checks how a start of the program finds a running instance and hands its file paths over through
// a local socket, along with the message format, the socket's folder and the command line.
// number() and message() build messages by hand, so decoding is tested against fixed bytes and not
// just against the encoder. In most socket tests one SingleInstance listens on the test's thread
// while another runs in a QThread, because the sender blocks until it is answered or gives up.
// Received paths reach the handler after the listening thread's event loop has run, which the
// QTRY_ macros and qWait() see to.
QByteArray number(quint32 n)
{
    char bytes[4];
    qToBigEndian(n, bytes);
    // The size is given because small numbers begin with zero bytes: 3 becomes 00 00 00 03, which
    // would read as an empty C string.
    return QByteArray(bytes, 4);
}

QByteArray message(const QList<QByteArray> &paths)
{
    // The mark, the number of paths, then each path after its length in bytes: one path "/a.cs"
    // makes 4 + 4 + 4 + 5 = 17 bytes. Nothing is checked here, so the tests can also build
    // messages the decoder must refuse.
    QByteArray out = "TPO1" + number(quint32(paths.size()));
    for (const QByteArray &path : paths)
        out += number(quint32(path.size())) + path;
    return out;
}

// A socket file with nobody listening, as a run that was killed leaves behind.
bool makeStaleSocket(const QString &path)
{
    // Plain system calls are used because a QLocalServer removes its socket file when it closes.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Cuts a name that does not fit and still ends it with a NUL; the file would then have another
    // name, which the exists() check at the end notices.
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    // bind() creates the file. Without a listen() call, connecting to it is refused.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

// The threads write their results into the test's local variables by reference. Each test waits
// for its thread to finish before it reads them, and that order stands in for a lock.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir; // every test's socket lives here, so parallel runs never meet

    // Each test passes a name of its own, so an instance or file from one test is not found by the
    // next.
    QString socketPath(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    // When this fails, Qt Test skips the other tests, none of which then runs without a folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void roundTrip()
    {
        // The second path has a blank and letters that take two bytes in UTF-8, so a length
        // counted in characters would not survive the trip.
        const QStringList paths{"/tmp/a.cs", QStringLiteral("/home/ü/ß 1.cs"), "/x"};
        QStringList got;
        QCOMPARE(InstanceMessage::decode(InstanceMessage::encode(paths), &got), InstanceMessage::Result::Complete);
        QCOMPARE(got, paths);
        // got still holds the three paths from before, so this also shows that decoding an empty
        // list clears it.
        QCOMPARE(InstanceMessage::decode(InstanceMessage::encode({}), &got), InstanceMessage::Result::Complete);
        QVERIFY(got.isEmpty());
    }

    void encodeRefuses_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("relative") << QStringList{"a.cs"};
        QTest::newRow("empty") << QStringList{""};
        QTest::newRow("a NUL") << QStringList{QStringLiteral("/a") + QChar(0) + QStringLiteral("b")};
        // The slash makes this one character longer than the limit.
        QTest::newRow("too long") << QStringList{"/" + QString(InstanceMessage::kLongestPath, 'a')};
    }

    void encodeRefuses()
    {
        QFETCH(QStringList, paths);
        // A refusal is a null array, not merely an empty one.
        QVERIFY(InstanceMessage::encode(paths).isNull());
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result"); // InstanceMessage::Result
        using R = InstanceMessage::Result;
        // 26 bytes: 8 for mark and count, then 4 + 5 for each of the two paths.
        const QByteArray good = message({"/a.cs", "/b.cs"});
        QTest::newRow("whole") << good << int(R::Complete);
        QTest::newRow("nothing yet") << QByteArray() << int(R::Incomplete);
        // A beginning of the right mark may still be completed, whereas the wrong mark below is
        // refused without waiting for more.
        QTest::newRow("half the mark") << QByteArray("TP") << int(R::Incomplete);
        QTest::newRow("cut in a length") << good.left(14) << int(R::Incomplete);
        QTest::newRow("cut in a path") << good.chopped(2) << int(R::Incomplete);
        QTest::newRow("wrong mark") << QByteArray("GET / HTTP/1.0\r\n") << int(R::Invalid);
        QTest::newRow("bytes after it") << good + "x" << int(R::Invalid);
        // The count alone is enough to refuse; no path has to arrive first.
        QTest::newRow("too many paths") << "TPO1" + number(InstanceMessage::kMostPaths + 1) << int(R::Invalid);
        // Refused on the length alone. Calling it incomplete would have the receiver go on waiting
        // for about four gigabytes.
        QTest::newRow("a huge length") << "TPO1" + number(1) + number(0xffffffffu) << int(R::Invalid);
        QTest::newRow("a zero length") << "TPO1" + number(1) + number(0) << int(R::Invalid);
        QTest::newRow("relative path") << message({"a.cs"}) << int(R::Invalid);
        QTest::newRow("not UTF-8") << message({"/a\xff.cs"}) << int(R::Invalid);
        // The byte c3 opens a two-byte character. All bytes the length promised are there, so this
        // is invalid and not incomplete.
        QTest::newRow("cut UTF-8") << message({"/a\xc3"}) << int(R::Invalid);
        // A conversion that drops the byte order mark would leave an ordinary absolute path, so it
        // has to be noticed before that.
        QTest::newRow("byte order mark") << message({"\xef\xbb\xbf/a.cs"}) << int(R::Invalid);
        // The explicit size keeps what follows the NUL; without it the literal would end at "/a",
        // a valid path.
        QTest::newRow("a NUL") << message({QByteArray("/a\0b", 4)}) << int(R::Invalid);
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        // Filled beforehand to show that decode() empties the list when the message is incomplete
        // or invalid.
        QStringList paths{"left over"};
        QCOMPARE(int(InstanceMessage::decode(bytes, &paths)), result);
        if (result != int(InstanceMessage::Result::Complete))
            QVERIFY(paths.isEmpty());
    }

    void secondStartHandsItsFilesOver()
    {
        const QString path = socketPath("handover");
        SingleInstance first(path);
        // False means that nothing was handed over. Whether this instance then became the
        // listening one is asked separately.
        QVERIFY(!first.handOverOrListen({}));
        QVERIFY(first.isListening());
        QList<QStringList> received;
        first.setHandler([&](const QStringList &paths) { received << paths; });

        // The second start runs in a thread of its own: it waits for the first's answer,
        // which the first gives from its event loop.
        bool handedOver = false;
        QThread *second = QThread::create([&] {
            SingleInstance instance(path);
            handedOver = instance.handOverOrListen({"/w/c.cs", "/w/d.cs"});
        });
        second->start();
        QTRY_VERIFY(second->isFinished());
        // create() leaves the thread to its caller, and a QThread must have finished before it is
        // deleted.
        delete second;
        QVERIFY(handedOver);
        // The sender can have its answer before the handler has run, so the count is retried.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first(), QStringList({"/w/c.cs", "/w/d.cs"}));

        // A start without files leaves the running instance alone and starts on its own.
        SingleInstance third(path);
        QVERIFY(!third.handOverOrListen({}));
        QVERIFY(!third.isListening());
        // Gives a message sent by mistake time to arrive before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(received.size(), 1);
    }

    // Once the running instance stops listening (its frame closes), a start with files no
    // longer hands them to it but listens itself.
    void aClosingInstanceTakesNoFiles()
    {
        const QString path = socketPath("closing");
        SingleInstance first(path);
        QVERIFY(!first.handOverOrListen({}));
        QList<QStringList> received;
        first.setHandler([&](const QStringList &paths) { received << paths; });
        first.stopListening();
        QVERIFY(!first.isListening());
        first.stopListening(); // twice is harmless

        // Both start as the opposite of what is expected, so a thread that did nothing cannot
        // pass.
        bool handedOver = true, listening = false;
        QThread *second = QThread::create([&] {
            SingleInstance instance(path);
            handedOver = instance.handOverOrListen({"/w/late.cs"});
            // Asked inside the thread, since the instance is gone when the lambda returns.
            listening = instance.isListening();
        });
        second->start();
        QTRY_VERIFY(second->isFinished());
        delete second;
        QVERIFY(!handedOver);
        QVERIFY(listening);
        QTest::qWait(50);
        QCOMPARE(received, QList<QStringList>());
    }

    void filesWaitForAHandler()
    {
        const QString path = socketPath("early");
        SingleInstance first(path);
        QVERIFY(!first.handOverOrListen({}));
        QThread *second = QThread::create([&] { SingleInstance(path).handOverOrListen({"/e.cs"}); });
        second->start();
        QTRY_VERIFY(second->isFinished());
        delete second;
        // Lets the event loop turn while there is still no handler.
        QTest::qWait(20);
        QStringList got;
        first.setHandler([&](const QStringList &paths) { got = paths; });
        // No event loop runs between setting the handler and this check, so setHandler() has to
        // deliver the waiting files itself.
        QCOMPARE(got, QStringList({"/e.cs"}));
    }

    void aStaleSocketIsReplaced()
    {
        const QString path = socketPath("stale");
        QVERIFY(makeStaleSocket(path));
        SingleInstance instance(path);
        // Files are given, but a refused connection means there is nobody to take them, so this
        // instance replaces the socket and listens.
        QVERIFY(!instance.handOverOrListen({"/a.cs"}));
        QVERIFY(instance.isListening());
        QLocalSocket client;
        client.connectToServer(path);
        // A client getting through shows that the new socket works, beyond what isListening()
        // reports.
        QVERIFY(client.waitForConnected(1000));
    }

    void aSilentInstanceIsNotWaitedForForever()
    {
        // Something listens but never answers: the start goes on by itself.
        const QString path = socketPath("silent");
        QLocalServer silent;
        QVERIFY(silent.listen(path));
        bool handedOver = true;
        QElapsedTimer clock;
        clock.start();
        QThread *second = QThread::create([&] { handedOver = SingleInstance(path).handOverOrListen({"/a.cs"}); });
        second->start();
        // A longer limit than the macro's usual five seconds, as the sender first has to use up
        // its own waiting time.
        QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), 10000);
        delete second;
        QVERIFY(!handedOver);
        QVERIFY(clock.elapsed() < 3 * SingleInstance::kAnswerMilliseconds);
    }

    void aSilentFrameIsNamedAndNotDoubled()
    {
        // It must not open the files itself (two frames would hold one file): it says
        // which process did not answer, and does not take the socket over.
        const QString path = socketPath("named");
        QLocalServer silent;
        QVERIFY(silent.listen(path));
        // Made outside the lambda so that failure() and isListening() can still be asked after the
        // thread has ended.
        SingleInstance second(path);
        bool handedOver = true;
        QThread *thread = QThread::create([&] { handedOver = second.handOverOrListen({"/a.cs"}); });
        thread->start();
        QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000);
        delete thread;
        QVERIFY(!handedOver);
        QVERIFY(!second.isListening());
        const QString failure = second.failure();
        // The silent server lives in this very process, so the process named in the message is the
        // test's own.
        QVERIFY2(failure.contains(
                     QStringLiteral("(process %1)").arg(QCoreApplication::applicationPid())),
                 qPrintable(failure));
        QVERIFY2(failure.endsWith(QLatin1Char('.')), qPrintable(failure));

        // Without files there is nothing two frames could share: nothing to refuse.
        SingleInstance third(path);
        QVERIFY(!third.handOverOrListen({}));
        QVERIFY(third.failure().isEmpty());
    }

    void aBusyFrameAnswersAtOnce()
    {
        // This thread, the frame's, is blocked the whole time the second start waits:
        // the answer cannot depend on its event loop.
        const QString path = socketPath("busy");
        SingleInstance first(path);
        QVERIFY(!first.handOverOrListen({}));
        QList<QStringList> received;
        first.setHandler([&](const QStringList &paths) { received << paths; });
        bool handedOver = false;
        // Shown in the failure text below if the thread did not get as far as asking the instance.
        QString failure = QStringLiteral("not run");
        QThread *second = QThread::create([&] {
            SingleInstance instance(path);
            handedOver = instance.handOverOrListen({"/w/busy.cs"});
            failure = instance.failure();
        });
        second->start();
        // Unlike the QTRY_ macros, wait() runs no event loop. Replacing it with one of them would
        // let the first instance answer from there and the test would prove nothing.
        QVERIFY(second->wait(4 * SingleInstance::kAnswerMilliseconds));
        delete second;
        QVERIFY2(handedOver, qPrintable(failure));
        QVERIFY(received.isEmpty()); // opened from the frame's own event loop, later
        QTRY_COMPARE(received, QList<QStringList>({{"/w/busy.cs"}}));
    }

    void aFrameThatStoppedListeningTakesNoFiles()
    {
        const QString path = socketPath("stopped");
        SingleInstance first(path);
        QVERIFY(!first.handOverOrListen({}));
        QStringList got;
        first.setHandler([&](const QStringList &paths) { got += paths; });
        first.stopListening();
        QVERIFY(!first.isListening());
        // The next start finds nobody and becomes the frame itself; nothing is lost.
        SingleInstance second(path);
        bool handedOver = true;
        QThread *thread =
            QThread::create([&] { handedOver = second.handOverOrListen({"/w/late.cs"}); });
        thread->start();
        QTRY_VERIFY(thread->isFinished());
        delete thread;
        QVERIFY(!handedOver);
        // Finding nobody is not a failure, in contrast to finding a frame that stays silent.
        QVERIFY(second.failure().isEmpty());
        QVERIFY(second.isListening());
        QTest::qWait(20);
        QVERIFY(got.isEmpty());
    }

    void longListsGoInPieces_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("length"); // bytes of each path
        QTest::addColumn<int>("pieces");
        QTest::newRow("one") << 1 << 10 << 1;
        QTest::newRow("as many as one message holds") << InstanceMessage::kMostPaths << 10 << 1;
        QTest::newRow("one more than that") << InstanceMessage::kMostPaths + 1 << 10 << 2;
        // The names alone come to 600 x 4000 = 2,400,000 bytes, or 2,402,400 with a 4-byte length
        // before each.
        QTest::newRow("long paths fill the bytes first") << 600 << 4000 << 3;
    }

    void longListsGoInPieces()
    {
        QFETCH(int, count);
        QFETCH(int, length);
        QFETCH(int, pieces);
        QStringList paths;
        // Pads the number with zeros to the wanted length: 7 with length 10 becomes "/000000007".
        // As the paths all differ, a lost or reordered one shows up in the joined list.
        for (int i = 0; i < count; ++i)
            paths << QStringLiteral("/%1").arg(i, length - 1, 10, QLatin1Char('0'));
        const QList<QStringList> split = InstanceMessage::split(paths);
        QCOMPARE(split.size(), pieces);
        QStringList joined;
        for (const QStringList &piece : split) {
            // Every piece has to be a message that the encoder accepts on its own.
            QVERIFY(!InstanceMessage::encode(piece).isEmpty());
            joined += piece;
        }
        QCOMPARE(joined, paths);
    }

    void manyFilesHandOverWhole()
    {
        const QString path = socketPath("many");
        SingleInstance first(path);
        QVERIFY(!first.handOverOrListen({}));
        QStringList received;
        // Appends, because a list too long for one message may reach the handler in several calls.
        first.setHandler([&](const QStringList &paths) { received += paths; });
        QStringList paths;
        for (int i = 0; i < InstanceMessage::kMostPaths + 10; ++i)
            paths << QStringLiteral("/w/%1.cs").arg(i);
        bool handedOver = false;
        QThread *second =
            QThread::create([&] { handedOver = SingleInstance(path).handOverOrListen(paths); });
        second->start();
        QTRY_VERIFY(second->isFinished());
        delete second;
        QVERIFY(handedOver);
        QTRY_COMPARE(received.size(), paths.size());
        QCOMPARE(received, paths);
    }

    void aBadMessageIsDropped()
    {
        const QString path = socketPath("bad");
        SingleInstance instance(path);
        QVERIFY(!instance.handOverOrListen({}));
        QStringList got{"untouched"};
        instance.setHandler([&](const QStringList &paths) { got = paths; });
        QLocalSocket client;
        client.connectToServer(path);
        QVERIFY(client.waitForConnected(1000));
        // Well formed apart from the relative path, so it is the path rule that gets it refused.
        client.write(message({"relative.cs"}));
        client.flush();
        // The instance is expected to hang up; the macro runs the event loop that both ends need
        // for that.
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(client.readAll(), QByteArray()); // no answer
        QCOMPARE(got, QStringList({"untouched"}));
    }

    void noSocketWithoutAPrivateFolder()
    {
        QTemporaryDir open;
        QVERIFY(QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                       QFileDevice::ExeOther));
        // Kept so that the variable can be put back for the tests that follow.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", open.path().toLocal8Bit());
        // Qt may repair the folder or fall back to one of its own; either way the socket is
        // never in a folder that others can enter.
        const QString path = SingleInstance::defaultSocketPath();
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The outer path() call yields the folder, and a single group or other bit set on it fails
        // the test. An empty path is accepted as well: it means no socket at all.
        QVERIFY2(path.isEmpty() || !(QFileInfo(QFileInfo(path).path()).permissions() & others), qPrintable(path));
        QVERIFY(path.isEmpty() || QFileInfo(path).fileName().startsWith("tintpad-offscreen-"));
        qputenv("XDG_RUNTIME_DIR", saved);
    }

    void commandLineFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("none") << QStringList{"tintpad"} << QStringList{};
        // The part "sub/.." cancels out, so the second name becomes /work/a.cs.
        QTest::newRow("relative, in order") << QStringList{"tintpad", "b.cs", "sub/../a.cs"}
                                            << QStringList{"/work/b.cs", "/work/a.cs"};
        QTest::newRow("absolute") << QStringList{"tintpad", "/etc/x.cs"} << QStringList{"/etc/x.cs"};
        // After "--" nothing is read as an option, so "--help" is taken as a file name.
        QTest::newRow("after --") << QStringList{"tintpad", "--", "--help"} << QStringList{"/work/--help"};
        QTest::newRow("blank in a name") << QStringList{"tintpad", "my script.cs"} << QStringList{"/work/my script.cs"};
    }

    void commandLineFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        CommandLine line;
        // The folder for relative names is passed in, so the results do not depend on where the
        // test is started.
        QVERIFY(CommandLine::parse(arguments, "/work", &line));
        QCOMPARE(line.files, files);
    }

    void wrongOption()
    {
        CommandLine line;
        QString error;
        // The file name after the unknown option does not save the call: parse() fails as a whole.
        QVERIFY(!CommandLine::parse({"tintpad", "--bogus", "a.cs"}, "/work", &line, &error));
        // Looks for the option's name only, leaving the rest of the wording free to change.
        QVERIFY(error.contains("bogus"));
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
