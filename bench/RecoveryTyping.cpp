// SPDX-License-Identifier: GPL-3.0-or-later
// What a kill -9 costs while someone types into a huge script: a child process opens a
// generated script in a shown frame and types 4 keys a second at its end; this process
// kills it at a random moment, reads the recovery file it left, and tells how much of the
// typing is missing (seconds between the first key not recovered and the kill). The child
// notes how late each tick of a 1 ms timer comes: the longest wait without a key in it is
// the cost of keeping the recovery file up to date; with a key, typing itself is in it.
// A measurement, not a test: it prints a table and a met / not met line per target.
//   tintpad_bench_recovery_typing [--smoke] [--sizes 1,10,20,100] [--runs N] [--seconds S]
#include "BenchCases.h"
#include "ScriptGenerator.h"

#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "richtext/RecoveryRecord.h"
#include "services/QtShellServices.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {
constexpr int kKeyMs = 250; // 4 keys a second
constexpr double kMostLostSeconds = 2.0;
constexpr double kMostStallMs = 16.0;
const QByteArray kKeys = "abcdefghij";

// ---- the child: open, type, report --------------------------------------------------------

int child(const QString &path, int seconds)
{
    loadColourTable();
    frmMain frame(qtShellServices);
    if (!showWindow(frame, 900, 700))
        return 1;
    frmDocument *document = frame.CreateDocumentWindow();
    RichTextBox &editor = *document->rtfText();
    if (!loadScript(*document, path))
        return 1;
    document->setCaption(path);
    document->markSaved();
    editor.moveToEnd();
    // The colours waiting after the first screen, and Scintilla's wrapping, are written in
    // slices of their own: let them finish, so the waits measured are typing's and
    // recovery's.
    QTest::qWait(std::max(500, int(editor.byteLength() >> 20) * 100));
    std::printf("loaded %d\n", editor.byteLength());
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, stall = 0, stallWithKey = 0;
    bool keyInGap = false;
    QTimer tick;
    tick.setInterval(1);
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed() / 1000;
        qint64 &longest = keyInGap ? stallWithKey : stall;
        longest = std::max(longest, now - last);
        last = now;
        keyInGap = false;
    });
    int typed = 0;
    QTimer keys;
    keys.setInterval(kKeyMs);
    keys.setTimerType(Qt::PreciseTimer);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        keyInGap = true;
        QTest::keyClick(&editor, kKeys.at(typed % kKeys.size()));
        ++typed;
        std::printf("key %d\nstall %lld %lld\n", typed, (long long)stall, (long long)stallWithKey);
        std::fflush(stdout);
        if (typed * kKeyMs >= seconds * 1000)
            QCoreApplication::quit();
    });
    last = clock.nsecsElapsed() / 1000;
    tick.start();
    keys.start();
    return QCoreApplication::exec() == 0 ? 0 : 1;
}

// ---- this process: kill it, read what it left ---------------------------------------------

struct Run
{
    int megabytes = 0;
    double killedAt = 0; // seconds into the typing
    int typed = 0;
    int recovered = -1; // keys in the recovery file; -1: none readable
    double lost = 0;    // seconds of typing missing
    double stallMs = 0, stallWithKeyMs = 0;
    double baseAt = -1; // seconds after the first key when the file first showed
    QString note;
};

Run runOnce(const QString &program, const QString &script, int megabytes, int seconds,
            double killAfter, bool recovery)
{
    Run run;
    run.megabytes = megabytes;
    QTemporaryDir home;
    if (!recovery) {
        // The same typing with recovery turned off: what the event loop waits anyway.
        QDir().mkpath(home.filePath("config/Tintpad"));
        QFile conf(home.filePath("config/Tintpad/Tintpad.conf"));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("[Settings]\nRecovery=0\n");
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_STATE_HOME", home.filePath("state"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {"--child", script, QString::number(seconds)});
    QElapsedTimer clock;
    std::vector<double> keyTimes; // seconds since the first key
    qint64 loaded = -1;
    qint64 firstKey = -1;
    QByteArray pending;
    const auto readLines = [&] {
        pending += process.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            if (words.value(0) == "loaded") {
                loaded = words.value(1).toLongLong();
            } else if (words.value(0) == "key") {
                if (firstKey < 0) {
                    clock.start();
                    firstKey = 0;
                }
                keyTimes.push_back(double(clock.nsecsElapsed()) / 1e9);
            } else if (words.value(0) == "stall") {
                run.stallMs = words.value(1).toDouble() / 1000.0;
                run.stallWithKeyMs = words.value(2).toDouble() / 1000.0;
            }
        }
    };
    while (process.state() != QProcess::NotRunning &&
           (firstKey < 0 || double(clock.nsecsElapsed()) / 1e9 < killAfter)) {
        process.waitForReadyRead(20);
        readLines();
        if (firstKey >= 0 && run.baseAt < 0 &&
            !QDir(home.filePath("state/tintpad/recovery"))
                 .entryList({"*.recovery"}, QDir::Files)
                 .isEmpty())
            run.baseAt = double(clock.nsecsElapsed()) / 1e9;
    }
    run.killedAt = firstKey < 0 ? 0 : double(clock.nsecsElapsed()) / 1e9;
    process.kill(); // SIGKILL
    process.waitForFinished();
    readLines();
    run.typed = int(keyTimes.size());
    if (loaded < 0) {
        run.note = QStringLiteral("the child never loaded the script");
        return run;
    }
    if (!recovery)
        return run;
    const QStringList files =
        QDir(home.filePath("state/tintpad/recovery")).entryList({"*.recovery"}, QDir::Files);
    if (files.size() != 1) {
        run.note = QStringLiteral("%1 recovery files").arg(files.size());
        run.lost = keyTimes.empty() ? 0 : run.killedAt - keyTimes.front();
        return run;
    }
    QFile file(home.filePath("state/tintpad/recovery/" + files.first()));
    QString error;
    std::optional<RecoveryRecord> record;
    if (file.open(QIODevice::ReadOnly))
        record = RecoveryFile::read(file.readAll(), &error);
    if (!record) {
        run.note = QStringLiteral("unreadable: %1").arg(error);
        return run;
    }
    run.recovered = int(record->bytes.size() - loaded);
    for (int k = 0; k < run.recovered; ++k)
        if (record->bytes.at(loaded + k) != kKeys.at(k % kKeys.size()))
            run.note = QStringLiteral("the typing came back wrong");
    if (run.recovered < run.typed)
        run.lost = run.killedAt - keyTimes.at(size_t(std::max(0, run.recovered)));
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    }
    QCoreApplication app(argc, argv);
    QList<int> sizes{1, 10, 20, 100};
    int runs = 3, seconds = 90;
    bool smoke = false;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--smoke") {
            smoke = true, sizes = {1}, runs = 1, seconds = 4;
        } else if (args[i] == "--sizes" && i + 1 < args.size()) {
            sizes.clear();
            for (const QString &s : args[++i].split(','))
                sizes << std::max(1, s.toInt());
        } else if (args[i] == "--runs" && i + 1 < args.size()) {
            runs = std::max(1, args[++i].toInt());
        } else if (args[i] == "--seconds" && i + 1 < args.size()) {
            seconds = std::max(3, args[++i].toInt());
        } else {
            std::fprintf(stderr,
                         "usage: tintpad_bench_recovery_typing [--smoke] [--sizes 1,10,20,100] "
                         "[--runs N] [--seconds S]\n");
            return 2;
        }
    }
    std::printf("Typing 4 keys a second at the end of an opened script, kill -9 at a random "
                "moment%s\n\n",
                smoke ? " (smoke run: never judged)" : "");
    std::printf(
        "| size | killed after | keys typed | keys recovered | typing lost | first file after "
        "| longest stall (recovery) | longest stall (with a key) | note |\n"
        "|---|---|---|---|---|---|---|---|---|\n");
    QTemporaryDir dir;
    double worstLost = 0, worstStall = 0;
    bool allRead = true;
    for (int megabytes : sizes) {
        const QString script = dir.filePath(QStringLiteral("typed-%1.cs").arg(megabytes));
        {
            const QByteArray bytes = generateScript(qsizetype(megabytes) << 20);
            QFile file(script);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return 1;
        }
        for (int r = 0; r < runs; ++r) {
            // Anywhere in the typing but its first second.
            const double killAfter =
                1.0 + QRandomGenerator::global()->bounded(double(seconds) - 1.0);
            const Run run =
                runOnce(app.applicationFilePath(), script, megabytes, seconds, killAfter, true);
            std::printf("| %d MB | %.1f s | %d | %d | %.2f s | %.1f s | %.1f ms | %.1f ms | %s |\n",
                        megabytes, run.killedAt, run.typed, run.recovered, run.lost, run.baseAt,
                        run.stallMs, run.stallWithKeyMs, qPrintable(run.note));
            std::fflush(stdout);
            worstLost = std::max(worstLost, run.lost);
            worstStall = std::max(worstStall, run.stallMs);
            allRead = allRead && run.recovered >= 0 && run.note.isEmpty();
        }
        const Run plain =
            runOnce(app.applicationFilePath(), script, megabytes, std::min(seconds, 20), 20, false);
        std::printf("| %d MB, recovery off | %.1f s | %d | | | | %.1f ms | %.1f ms | what typing "
                    "costs anyway |\n",
                    megabytes, plain.killedAt, plain.typed, plain.stallMs, plain.stallWithKeyMs);
        QFile::remove(script);
    }
    std::printf("\ntyping lost at most %.2f s (target: at most %.0f s): %s\n", worstLost,
                kMostLostSeconds,
                smoke                           ? "not judged"
                : worstLost <= kMostLostSeconds ? "met"
                                                : "NOT met");
    std::printf("longest main-thread stall of keeping up %.1f ms (target: at most %.0f ms): %s\n",
                worstStall, kMostStallMs,
                smoke                        ? "not judged"
                : worstStall <= kMostStallMs ? "met"
                                             : "NOT met");
    std::printf("every kill left a readable file with the typing in order: %s\n",
                allRead ? "yes" : "NO");
    return allRead ? 0 : 1;
}
