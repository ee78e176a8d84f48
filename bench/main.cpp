// SPDX-License-Identifier: GPL-3.0-or-later
// Times the open path, typing and the RTF copy path on generated scripts of 1, 10 and 100 MB
// against the floor (loading without colouring) and against Qt's own text components,
// then prints a table and whether each target is met.
//
//   tintpad_bench            every size
//   tintpad_bench --smoke    the smallest size, one run each (a crash check, never judged)
//   tintpad_bench --sizes 1,10 --runs 5 --peer-limit 10
//   tintpad_bench --shown MB [CASE]    a shown window: first screen, until idle, CPU, stalls;
//                                      CASE (script, script-noa11y, letters or bare) runs that
//                                      one alone; line: the script as one line (not in the set)
//   tintpad_bench --shown-moves MB [noa11y]   first screen with and without colours; the
//                                      event loop's wait on Up, Page Up, Ctrl+Home, Ctrl+End,
//                                      a click, the word and paragraph keys, maximize;
//                                      noa11y: QScintilla's accessible dropped
//   tintpad_bench --write-script MB PATH   writes a generated script, to profile with --peak PATH
#include "BenchCases.h"
#include "PeakMemory.h"
#include "PeerEditors.h"
#include "ScriptGenerator.h"
#include "ShownOpen.h"
#include "Stats.h"
#include "colouring/ColourOf.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <optional>
#include <tuple>

namespace {

// Decimal, like the megabytes printed by megabytes(). Its type also makes mb * kMegabyte a
// qsizetype product: 3000 MB is 3,000,000,000 bytes, more than a 32-bit int holds.
constexpr qsizetype kMegabyte = 1000 * 1000;

// What the command line settles for the table run. The --peak, --write-script, --shown and
// --shown-moves modes return from main before one is made.
struct Options
{
    std::vector<int> sizes{1, 10, 100}; // MB
    int runs = 0;                       // 0: by size
    int peerLimit = 10;                 // MB; peers are skipped above it
    int keys = 100;                     // per place
    // Besides the values --smoke sets while parsing, this flag cuts the peer and RTF timings to
    // one run and ends main before the targets are judged.
    bool smoke = false;
};

// What was measured at one size, kept until the whole table is printed because the targets at the
// end compare these figures.
struct SizeResult
{
    // Median seconds: floor loads the file without colouring, open loads and colours it.
    double floor = 0, open = 0;
    int runs = 0;
    // Empty when the size lies above the peer limit, which is how the QTextEdit target knows it
    // has nothing to judge.
    std::optional<double> textEdit, plainTextEdit;
    int peerRuns = 0;
    PeakMemory memory;
};


// Prints one table line. The column widths must stay the same as in the header that main prints,
// or the columns drift apart.
void row(const QString &name, int sizeMb, const QString &runs, const QString &median, const QString &note)
{
    std::printf("%-34s %7s %6s %12s   %s\n", qPrintable(name), qPrintable(QStringLiteral("%1 MB").arg(sizeMb)),
                qPrintable(runs), qPrintable(median), qPrintable(note));
}

// Prints one verdict. When measured is false, met is ignored, so callers may pass a placeholder
// ratio of 0 that would otherwise count as met.
void target(bool measured, bool met, const QString &what)
{
    std::printf("%-13s %s\n", !measured ? "[not measured]" : met ? "[met]" : "[not met]", qPrintable(what));
}

// A positive --runs wins at every size. Otherwise small files get more runs because each is quick:
// 7 at 1 MB, 5 at 10 MB, 3 at 100 MB.
int runsFor(const Options &o, int sizeMb) { return o.runs > 0 ? o.runs : sizeMb <= 1 ? 7 : sizeMb <= 10 ? 5 : 3; }

// Keeps only whole numbers above zero: "1,,x,10" gives 1 and 10, since toInt yields 0 for text
// that is no number. The result can be empty, and parseOptions then falls back to 1 MB.
std::vector<int> parseSizes(const QString &text)
{
    std::vector<int> sizes;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int mb = part.toInt(); mb > 0)
            sizes.push_back(mb);
    return sizes;
}

// Reads the options from left to right, so a later one overrides an earlier one: "--smoke --sizes
// 10" is still a smoke run, but at 10 MB. An unknown word prints the usage and exits with code 2.
Options parseOptions(const QStringList &args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Empty when the option is the last word. Options that take a value skip past it with ++i,
        // so it isn't read as an option itself.
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--smoke")) {
            o.smoke = true, o.sizes = {1}, o.runs = 1, o.keys = 50;
        } else if (a == QLatin1String("--sizes")) {
            o.sizes = parseSizes(next), ++i;
        } else if (a == QLatin1String("--runs")) {
            // Text that is no number gives 0, which means the count is chosen by size.
            o.runs = next.toInt(), ++i;
        } else if (a == QLatin1String("--peer-limit")) {
            o.peerLimit = next.toInt(), ++i;
        } else if (a == QLatin1String("--keys")) {
            // At least one key, so that the medians and percentiles have a value to work on.
            o.keys = std::max(1, next.toInt()), ++i;
        } else {
            std::fprintf(stderr, "usage: tintpad_bench [--smoke] [--sizes 1,10,100] [--runs N] "
                                 "[--peer-limit MB] [--keys N]\n");
            std::exit(2);
        }
    }
    if (o.sizes.empty())
        o.sizes = {1};
    // main relies on this order: back() is the largest size, used for typing, and front() the
    // smallest, where the choice of the RTF size starts.
    std::sort(o.sizes.begin(), o.sizes.end());
    return o;
}

void shownRow(const QString &name, int mb, const ShownOpen &r)
{
    std::printf("%-40s %4d MB  first screen %8s  until idle %8s  CPU %8s  longest stall %8s  "
                "key p99 own %8s, until idle %8s  once idle, middle: median %8s, p99 %8s  "
                "peak %.0f MB\n",
                qPrintable(name), mb, qPrintable(seconds(r.firstScreen)),
                qPrintable(seconds(r.untilIdle)), qPrintable(seconds(r.cpu)),
                qPrintable(seconds(r.longestStall)), qPrintable(seconds(r.keyOwnP99)),
                qPrintable(seconds(r.keyUntilIdleP99)), qPrintable(seconds(r.middleKeyMedian)),
                qPrintable(seconds(r.middleKeyP99)), r.peakBytes / 1e6);
    // Output to a pipe or file is buffered in blocks; flushing shows each finished case while the
    // next, possibly long, one runs.
    std::fflush(stdout);
}

int runShownMoves(int mb, bool withoutAccessible)
{
    // The folder and the script in it are deleted when this goes out of scope, so it has to
    // outlive the timing.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.cs"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(generateScript(mb * kMegabyte)) < 0)
        qFatal("cannot write %s", qPrintable(path));
    // QFile may still hold the last bytes in its buffer; closing writes them out before the timed
    // window opens the file.
    file.close();
    const ShownMoves r = timeShownMoves(path, 3, withoutAccessible);
    std::printf("shown open, %d MB: first screen %s plain, %s coloured (%.2fx); until idle %s\n",
                mb, qPrintable(seconds(r.plainFirstScreen)),
                qPrintable(seconds(r.colouredFirstScreen)),
                r.colouredFirstScreen / r.plainFirstScreen, qPrintable(seconds(r.untilIdle)));
    // The same printout for both sets of moves: those made straight after the first screen and
    // those made once the window was idle.
    for (const auto &[when, times] :
         {std::pair{"right after the first screen", r.during}, std::pair{"once idle", r.after}}) {
        std::printf("  event loop busy, %s:", when);
        for (const auto &[move, t] : times) {
            // A name starting with a bracket marks a yes/no answer rather than a time, with any
            // value but zero meaning yes.
            if (move.startsWith('('))
                std::printf("  %s %s", qPrintable(move), t != 0 ? "yes" : "no");
            else
                std::printf("  %s %s", qPrintable(move), qPrintable(seconds(t)));
        }
        std::printf("\n");
    }
    return 0;
}

// Times the shown-window cases, or just the one named in only. main has loaded the colour table
// before this is called.
int runShown(int mb, const QString &only)
{
    QTemporaryDir dir;
    const QByteArray script = generateScript(mb * kMegabyte);
    // As many bytes and the same line breaks as the script, but every other byte is an "a", so the
    // two cases differ in content and not in size or line lengths.
    QByteArray letters = script;
    for (char &c : letters)
        if (c != '\r' && c != '\n')
            c = 'a';
    if (only == QLatin1String("line")) {
        // The script as one line: its line breaks made blanks.
        QByteArray line = script;
        // Two blanks for two bytes, so the line stays as long as the script and the times can be
        // compared.
        line.replace("\r\n", "  ");
        const QString path = dir.filePath(QStringLiteral("line.cs"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size())
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        // Each blink of the caret draws the line again, a few ms of a huge line: the loop
        // would never look idle.
        QApplication::setCursorFlashTime(0);
        shownRow(QStringLiteral("shown open: the script as one line, caret not blinking"), mb,
                 timeShownOpen(path, false, false));
        return 0;
    }
    const QString scriptPath = dir.filePath(QStringLiteral("script.cs")), lettersPath = dir.filePath(QStringLiteral("a.cs"));
    // Each file is closed, and so fully written, when its QFile goes out of scope at the end of
    // the pass, before any case opens it.
    for (const auto &[path, bytes] : {std::pair{scriptPath, script}, std::pair{lettersPath, letters}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
    const std::array<ColourValue, 256> colourOfByte = colourOfEveryByte();
    // The bare floor case needs a style number for each byte, not a colour. Distinct colours are
    // numbered in the order they first turn up: colours X, Y, X for the first three bytes give
    // styles 0, 1, 0.
    std::array<char, 256> styleOfByte{};
    std::vector<ColourValue> seen;
    for (int b = 0; b < 256; ++b) {
        auto it = std::find(seen.begin(), seen.end(), colourOfByte[size_t(b)]);
        // insert may move the vector's storage, so the iterator it returns replaces the old one;
        // the subtraction below needs one that points into the current storage.
        if (it == seen.end())
            it = seen.insert(seen.end(), colourOfByte[size_t(b)]);
        styleOfByte[size_t(b)] = char(it - seen.begin());
    }
    // With no case named, every case below runs. The "line" case has already returned above, so it
    // runs only when asked for by name.
    auto wanted = [&](const char *name) { return only.isEmpty() || only == QLatin1String(name); };
    if (wanted("script"))
        shownRow(QStringLiteral("shown open: script"), mb, timeShownOpen(scriptPath));
    if (wanted("script-noa11y"))
        shownRow(QStringLiteral("script, without QScintilla's accessible"), mb,
                 timeShownOpen(scriptPath, true));
    if (wanted("letters"))
        shownRow(QStringLiteral("shown open: one letter, same lines"), mb,
                 timeShownOpen(lettersPath));
    if (wanted("bare"))
        shownRow(QStringLiteral("floor: bare QScintilla, styled at once"), mb,
                 timeBareScintilla(scriptPath, styleOfByte));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication, since Qt picks its platform plugin while that object is
    // constructed.
    offscreenUnlessTold();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The special modes are matched before parseOptions, which would take their names for unknown
    // options and exit.
    if (args.size() == 3 && args[1] == QLatin1String("--peak"))
        return runPeakChild(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("--write-script")) {
        QFile file(args[3]);
        // The exit code tells whether the script was written: 0 if so, 1 if the file could not be
        // opened or written.
        return file.open(QIODevice::WriteOnly) && file.write(generateScript(args[2].toInt() * kMegabyte)) >= 0 ? 0 : 1;
    }
    if ((args.size() == 3 || args.size() == 4) && args[1] == QLatin1String("--shown-moves")) {
        loadColourTable();
        return runShownMoves(args[2].toInt(),
                             args.size() == 4 && args[3] == QLatin1String("noa11y"));
    }
    if ((args.size() == 3 || args.size() == 4) && args[1] == QLatin1String("--shown")) {
        loadColourTable();
        return runShown(args[2].toInt(), args.size() == 4 ? args[3] : QString());
    }
    const Options options = parseOptions(args);
    loadColourTable();
    const std::array<ColourValue, 256> colourOfByte = colourOfEveryByte();

    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    // Size in MB to path. The files stay until main returns, as the typing, RTF and memory figures
    // use them after the loop.
    std::map<int, QString> files;
    for (int mb : options.sizes) {
        const QString path = dir.filePath(QStringLiteral("script-%1mb.cs").arg(mb));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(generateScript(mb * kMegabyte)) < 0)
            qFatal("cannot write %s", qPrintable(path));
        files[mb] = path;
    }

    std::printf("%-34s %7s %6s %12s   %s\n", "case", "size", "runs", "median", "notes");
    std::map<int, SizeResult> results;
    for (int mb : options.sizes) {
        SizeResult &r = results[mb];
        const QString &path = files[mb];
        r.runs = runsFor(options, mb);
        timeLoad(path, false); // warm the file cache and the fonts
        // The lambdas' order matters: the first median goes to floor, the second to open.
        std::tie(r.floor, r.open) = mediansByTurns(
            r.runs, [&] { return timeLoad(path, false); }, [&] { return timeLoad(path, true); });
        row(QStringLiteral("floor: LoadFile"), mb, QString::number(r.runs), seconds(r.floor), QString());
        row(QStringLiteral("open: LoadFile + LoadCs"), mb, QString::number(r.runs), seconds(r.open),
            QStringLiteral("%1x the floor").arg(r.open / r.floor, 0, 'f', 2));
        if (mb <= options.peerLimit) {
            // Peers have a run count of their own, which --runs does not change.
            r.peerRuns = options.smoke ? 1 : 3;
            const auto [plain, rich] = mediansByTurns(
                r.peerRuns, [&] { return timeQPlainTextEditOpen(path, colourOfByte); },
                [&] { return timeQTextEditOpen(path, colourOfByte); });
            r.plainTextEdit = plain;
            r.textEdit = rich;
            row(QStringLiteral("peer: QPlainTextEdit + runs"), mb, QString::number(r.peerRuns),
                seconds(*r.plainTextEdit), QStringLiteral("%1x the open path").arg(*r.plainTextEdit / r.open, 0, 'f', 1));
            row(QStringLiteral("peer: QTextEdit + runs"), mb, QString::number(r.peerRuns), seconds(*r.textEdit),
                QStringLiteral("%1x the open path").arg(*r.textEdit / r.open, 0, 'f', 1));
        } else {
            const QString why = QStringLiteral("skipped: peers run up to %1 MB").arg(options.peerLimit);
            row(QStringLiteral("peer: QPlainTextEdit + runs"), mb, QStringLiteral("-"), QStringLiteral("-"), why);
            row(QStringLiteral("peer: QTextEdit + runs"), mb, QStringLiteral("-"), QStringLiteral("-"), why);
        }
        // A process's peak never falls again, so it is taken in a child: the runs already made
        // here would otherwise count towards it.
        r.memory = measurePeakInChild(path);
        const qint64 fileBytes = QFile(path).size();
        row(QStringLiteral("peak memory: open path"), mb, QStringLiteral("1"), megabytes(r.memory.afterLoad),
            QStringLiteral("%1x the file; %2 before loading")
                .arg(double(r.memory.afterLoad) / double(fileBytes), 0, 'f', 2)
                .arg(megabytes(r.memory.beforeLoad)));
        std::fflush(stdout);
    }

    const int typingMb = options.sizes.back();
    const KeyTimes keys = timeTyping(files[typingMb], options.keys);
    // One row per list of key times; the runs column shows how many keys were timed.
    auto keyRow = [&](const char *where, const std::vector<double> &t) {
        row(QStringLiteral("typed key %1").arg(QLatin1String(where)), typingMb, QString::number(t.size()),
            seconds(median(t)), QStringLiteral("p99 %1, max %2").arg(seconds(percentile(t, 99)), seconds(maximum(t))));
    };
    keyRow("at the end", keys.atEnd);
    keyRow("in the middle", keys.inMiddle);
    keyRow("at the end, until idle", keys.atEndUntilIdle);
    keyRow("in the middle, until idle", keys.inMiddleUntilIdle);

    // The largest size up to 10 MB, or the smallest one if all are larger: 1,10,100 gives 10,
    // while 50,100 gives 50. It works because the sizes are sorted.
    int rtfMb = options.sizes.front();
    for (int mb : options.sizes)
        if (mb <= 10)
            rtfMb = mb;
    const RtfTimes rtf = timeRtf(files[rtfMb], options.smoke ? 1 : 3);
    row(QStringLiteral("SelRTF read, whole text selected"), rtfMb, QString::number(rtf.read.size()),
        seconds(median(rtf.read)), QStringLiteral("%1 characters of markup").arg(rtf.markupChars));
    row(QStringLiteral("setSelRTF write of that markup"), rtfMb, QString::number(rtf.write.size()),
        seconds(median(rtf.write)), rtf.roundTripped ? QStringLiteral("same text back") : QStringLiteral("TEXT DIFFERS"));

    std::printf("\n");
    if (options.smoke) {
        std::printf("Smoke run: the targets are judged at 10 and 100 MB only.\n");
        return 0;
    }
    for (int mb : {10, 100}) {
        const auto it = results.find(mb);
        // A size that was not run gets 0, which would pass the limit; target prints "[not
        // measured]" for it instead. With a floor of 2.0 s and an open of 2.5 s the ratio is 1.25,
        // which is met.
        const double ratio = it == results.end() ? 0 : it->second.open / it->second.floor;
        target(it != results.end(), ratio <= 1.3,
               QStringLiteral("open and colour at %1 MB: %2x the floor (target <= 1.3x)").arg(mb).arg(ratio, 0, 'f', 2));
    }
    {
        const auto it = results.find(10);
        // Needs both the 10 MB size and its peers: --peer-limit 5 leaves textEdit empty, and
        // reading it would be undefined.
        const bool measured = it != results.end() && it->second.textEdit;
        const double speedup = measured ? *it->second.textEdit / it->second.open : 0;
        target(measured, speedup >= 20,
               QStringLiteral("open and colour at 10 MB: %1x faster than QTextEdit (target >= 20x)").arg(speedup, 0, 'f', 1));
    }
    {
        // The slower of the two places is judged, on the key times alone; the until-idle times are
        // only shown in the table. With 100 keys the nearest-rank p99 is the second slowest.
        const double p99 = std::max(percentile(keys.atEnd, 99), percentile(keys.inMiddle, 99));
        // Typing is timed at the largest size only, so this is judged just when that is 100 MB;
        // --sizes 100,200 leaves it not measured.
        target(typingMb == 100, p99 <= 1e-3,
               QStringLiteral("typed key in the %1 MB document: p99 %2 (target <= 1 ms)").arg(typingMb).arg(seconds(p99)));
    }
    target(rtfMb == 10, median(rtf.read) <= 1,
           QStringLiteral("SelRTF read of %1 MB: %2 (target <= 1 s)").arg(rtfMb).arg(seconds(median(rtf.read))));
    target(rtfMb == 10, median(rtf.write) <= 1,
           QStringLiteral("SelRTF write of %1 MB: %2 (target <= 1 s)").arg(rtfMb).arg(seconds(median(rtf.write))));
    {
        const auto it = results.find(100);
        const bool measured = it != results.end();
        // files[100] is looked up only when that size was run; otherwise operator[] would add an
        // empty path to the map.
        const double ratio = measured ? double(it->second.memory.afterLoad) / double(QFile(files[100]).size()) : 0;
        target(measured, ratio <= 3,
               QStringLiteral("peak memory at 100 MB: %1x the file (target <= 3x)").arg(ratio, 0, 'f', 2));
    }
    // Missed targets show only in the printed text; the exit code is 0 either way.
    return 0;
}
