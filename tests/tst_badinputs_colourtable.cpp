// SPDX-License-Identifier: GPL-3.0-or-later
// colors.stg as people leave it: empty, huge, full of odd bytes, or no file at all. Each
// reads to the slots the line rules give, or fails with error 53, 70 or 75 and a message
// that names the file.
#include "colouring/ColourTable.h"
#include "colouring/GetColors.h"
#include "colouring/ParseColourNumber.h"
#include "richtext/ColourValue.h"
#include "tst_badinputs_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace badinputs;

namespace {

// Takes a slot through both steps from text to colour, so the tests can compare plain numbers. A
// slot that holds no number is expected to give 0.
ColourValue colourOf(const QString &slot) { return colourFromNumber(ParseColourNumber(slot)); }

} // namespace

// Each test writes a colors.stg into the temporary folder, reads it with readColourTableLines and
// checks the lines or the error; where colours matter, the lines then go through
// GetColors::fillFrom into the slots. Those slots belong to GetColors and not to the test object,
// so a test must fill them before it reads them.
class TestBadInputsColourTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void oddContent_data();
    void oddContent();
    void hundredMegabyteLine();
    void millionLines();
    void hostileSize_data();
    void hostileSize();
    void refused_data();
    void refused();
    void unreadable();

private:
    QString tablePath() const { return m_dir.filePath(QStringLiteral("colors.stg")); }
    QTemporaryDir m_dir;
};

void TestBadInputsColourTable::init()
{
    QVERIFY(m_dir.isValid());
    // The folder lasts for the whole run, so what an earlier row left has to go first. With no
    // file there this does nothing. It does not remove a folder of that name, which refused()
    // clears itself.
    QFile::remove(tablePath());
}

void TestBadInputsColourTable::oddContent_data()
{
    QTest::addColumn<QByteArray>("content");
    // The number of lines expected from the reader. A line end at the very end of the file does
    // not begin another line, and a last line without one still counts.
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<ColourValue>("slash");     // line 2
    QTest::addColumn<ColourValue>("semicolon"); // line 3

    QTest::newRow("empty") << QByteArray() << 0 << 0u << 0u;
    // The literal is split after the NUL because "\055" would be read as one octal escape. The NUL
    // stops the number at 2, although 55 follows on the same line.
    QTest::newRow("NUL ends the number")
        << bytesOf("head\r\n2\0" "55\r\n\0\0\r\n") << 3 << 2u << 0u;
    QTest::newRow("NULs in the free-text line")
        << bytesOf("\0\0\0\r\n255\r\n65280") << 3 << 255u << 65280u;
    QTest::newRow("invalid UTF-8 after the number")
        << QByteArray("h\r\n255\xff\xfe\r\n\xc3\r\n") << 3 << 255u << 0u;
    QTest::newRow("cut UTF-8 sequence keeps its line end")
        << QByteArray("x\r\n\xe2\x82\r\n65280\r\n") << 3 << 0u << 65280u;
    // Undecodable bytes in front of a number make the slot 0, although a 7 follows them. The last
    // line has no line end and still gives 9.
    QTest::newRow("overlong and surrogate encodings")
        << QByteArray("\xc0\xaf\r\n\xed\xa0\x80 7\r\n9") << 3 << 0u << 9u;
    // A lone CR ends a line and CR LF counts as one end, so these six bytes make four empty lines.
    QTest::newRow("only line ends") << QByteArray("\r\r\n\r\r\n") << 4 << 0u << 0u;
}

void TestBadInputsColourTable::oddContent()
{
    QFETCH(QByteArray, content);
    QFETCH(int, lineCount);
    QFETCH(ColourValue, slash);
    QFETCH(ColourValue, semicolon);
    QVERIFY(writeFile(tablePath(), content));

    QStringList lines;
    ColourTableError error;
    QVERIFY2(readColourTableLines(tablePath(), &lines, &error), qPrintable(error.message()));
    QCOMPARE(lines.size(), lineCount);
    for (const QString &line : lines)
        QVERIFY(!line.contains(QLatin1Char('\r')));
    GetColors::fillFrom(lines);
    QCOMPARE(colourOf(GetColors::SlashColor), slash);
    QCOMPARE(colourOf(GetColors::SemicolonColor), semicolon);
    QCOMPARE(colourOf(GetColors::BackgroundColor), 0u);
    // A slot holds its line as read, NULs and all.
    QCOMPARE(GetColors::SlashColor, lines.value(1));
}

void TestBadInputsColourTable::hundredMegabyteLine()
{
    // Line 2 is 100 MB of blanks, tabs and lone line feeds around a number: all of it is
    // one line, and the blanks are dropped, so it still reads as 255, though only a
    // bounded part of the line is kept.
    constexpr qsizetype kChunk = 1 << 20;
    constexpr int kChunks = 100;
    {
        // The block closes the file, and so flushes it, before the reader opens it.
        QFile file(tablePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray filler(kChunk, ' ');
        // Repeats blank, tab, line feed, blank. The chunk size is a multiple of 4, so the writes
        // at i + 1 and i + 2 stay inside the array.
        for (qsizetype i = 0; i < kChunk; i += 4) {
            filler[i + 1] = '\t';
            filler[i + 2] = '\n';
        }
        QVERIFY(file.write("Colours\r\n") > 0);
        for (int i = 0; i < kChunks; ++i)
            QCOMPARE(file.write(filler), kChunk);
        // The blanks between the digits are dropped as well, so "2 5 5" reads as 255.
        QVERIFY(file.write("2 5 5\r\n65280\r\n") > 0);
    }

    QStringList lines;
    ColourTableError error;
    QVERIFY2(readColourTableLines(tablePath(), &lines, &error), qPrintable(error.message()));
    QFile::remove(tablePath());
    QCOMPARE(lines.size(), 3);
    // The first part of the line is kept as it stands, here nothing but filler. Beyond it the
    // blanks are left out, so just the three digits are added.
    QCOMPARE(lines.at(1).size(), kLongestColourTableLine + 3);
    QCOMPARE(colourOf(lines.at(1)), 255u);
    QCOMPARE(colourOf(lines.at(2)), 65280u);
}

void TestBadInputsColourTable::millionLines()
{
    // Line k + 1 holds the number k; past the first few thousand lines nothing is kept.
    constexpr int kLines = 1000000;
    QByteArray content;
    // Eight bytes are enough for the longest line: six digits, as in 999999, and the line end.
    content.reserve(kLines * 8);
    for (int k = 0; k < kLines; ++k)
        content += QByteArray::number(k) + "\r\n";
    QVERIFY(writeFile(tablePath(), content));

    QStringList lines;
    ColourTableError error;
    QVERIFY2(readColourTableLines(tablePath(), &lines, &error), qPrintable(error.message()));
    QCOMPARE(lines.size(), kMostColourTableLines);
    // Numbering starts at 0, so the last line kept holds one less than the number of lines. This
    // shows that the lines are kept from the start without a gap.
    QCOMPARE(lines.last(), QString::number(kMostColourTableLines - 1));
    GetColors::fillFrom(lines);
    QCOMPARE(colourOf(GetColors::SlashColor), 1u);
    QCOMPARE(colourOf(GetColors::OtherColor), 16u);
    QCOMPARE(colourOf(GetColors::BackgroundColor), 18u);
}

void TestBadInputsColourTable::hostileSize_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("repeat"); // then these bytes, count times
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<ColourValue>("slash");
    QTest::addColumn<ColourValue>("background");

    const QByteArray used =
        "255\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n"
        "16\r\n17\r\nfree\r\n65280\r\n";
    const QByteArray table = "Colours\r\n" + used;
    QTest::newRow("ten million short lines after a table")
        << table << QByteArray("1\r\n") << qsizetype(10000000) << QByteArray()
        << kMostColourTableLines << 255u << 65280u;
    // Each CR makes an empty line that adds no characters, so it is the bound on the number of
    // lines, not the one on bytes, that has to stop this.
    QTest::newRow("fifty million CRs after a table")
        << table << QByteArray("\r") << qsizetype(50000000) << QByteArray() << kMostColourTableLines
        << 255u << 65280u;
    QTest::newRow("one 300 MB line")
        << QByteArray() << QByteArray("x") << qsizetype(300000000) << QByteArray() << 1 << 0u << 0u;
    QTest::newRow("a 300 MB free-text line before the table")
        << QByteArray() << QByteArray("y") << qsizetype(300000000) << "\r\n" + used << 19 << 255u
        << 65280u;
    // Each long line keeps twice the verbatim part; the lines stop once the bytes are spent.
    QTest::newRow("megabyte lines until the byte bound")
        << table << QByteArray(1 << 20, 'z').append("\r\n") << qsizetype(40) << QByteArray()
        << 19 + int(kMostColourTableBytes / (2 * kLongestColourTableLine)) << 255u << 65280u;
}

void TestBadInputsColourTable::hostileSize()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, repeat);
    QFETCH(qsizetype, count);
    QFETCH(QByteArray, tail);
    QFETCH(int, lineCount);
    QFETCH(ColourValue, slash);
    QFETCH(ColourValue, background);
    {
        QFile file(tablePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(head), head.size());
        // Writes in blocks of about 8 MB made of whole repeats, at least one. For a repeat of one
        // byte that is 8388608 per block, so 300 million bytes take 36 writes.
        const qsizetype perBlock = std::max<qsizetype>(1, (8 << 20) / repeat.size());
        const QByteArray block = repeat.repeated(perBlock);
        for (qsizetype done = 0; done < count;) {
            // The last block is cut to what is left, so the file holds exactly count repeats.
            const qsizetype n = std::min(perBlock, count - done);
            QCOMPARE(file.write(block.constData(), n * repeat.size()), n * repeat.size());
            done += n;
        }
        QCOMPARE(file.write(tail), tail.size());
    }

    QStringList lines;
    ColourTableError error;
    // The result is kept and checked after the file is removed, because a failing QVERIFY returns
    // at once and would leave hundreds of megabytes behind.
    const bool read = readColourTableLines(tablePath(), &lines, &error);
    QFile::remove(tablePath());
    QVERIFY2(read, qPrintable(error.message()));
    QCOMPARE(lines.size(), lineCount);
    qsizetype kept = 0;
    for (const QString &line : lines) {
        QVERIFY(line.size() <= 2 * kLongestColourTableLine);
        kept += line.size();
    }
    // The total may pass the byte bound by less than one line of the greatest length, since the
    // line that reaches the bound can still be kept.
    QVERIFY2(kept < kMostColourTableBytes + 2 * kLongestColourTableLine,
             qPrintable(QString::number(kept)));
    GetColors::fillFrom(lines);
    QCOMPARE(colourOf(GetColors::SlashColor), slash);
    QCOMPARE(colourOf(GetColors::BackgroundColor), background);
}

void TestBadInputsColourTable::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing") << "missing" << 53 << "File not found";
    QTest::newRow("a folder named colors.stg") << "folder" << 75 << "Path/File access error";
    QTest::newRow("a FIFO named colors.stg") << "fifo" << 75 << "Path/File access error";
}

void TestBadInputsColourTable::refused()
{
    QFETCH(QString, kind);
    QFETCH(int, number);
    QFETCH(QString, description);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("colors.stg")));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(tablePath()).constData(), 0644), 0);

    QStringList lines;
    ColourTableError error;
    {
        // The braces end the guard right after the read, so its time limit does not cover the
        // checks below.
        HangGuard guard(20); // a FIFO without a writer must not block the start
        QVERIFY(!readColourTableLines(tablePath(), &lines, &error));
    }
    QCOMPARE(error.number, number);
    QCOMPARE(error.description, description);
    // A refused file must leave the list empty, so a caller cannot take part of a table for a
    // whole one.
    QVERIFY(lines.isEmpty());
    const QString message = error.message();
    QVERIFY2(message.contains(QString::number(number)) && message.contains(description)
                 && message.contains(QDir::toNativeSeparators(tablePath())),
             qPrintable(message));
    // Clears the folder for the next row, as init() removes files only. For the other kinds this
    // has no effect.
    QDir(m_dir.path()).rmdir(QStringLiteral("colors.stg"));
}

void TestBadInputsColourTable::unreadable()
{
    QVERIFY(writeFile(tablePath(), "Colours\r\n255\r\n"));
    // The folder stays open to everyone, so only the file's own mode stands in the way.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::ExeOther));
    // Write permission alone: the file exists and can be found, but opening it to read is refused.
    QVERIFY(QFile::setPermissions(tablePath(), QFile::WriteOwner));

    const QString path = tablePath();
    // The outcome comes back as one number: 0 if the file was read after all, the error number if
    // the description is the expected one, and 1 for any other failure.
    const int result = runWithoutRoot([&path] {
        QStringList lines;
        ColourTableError error;
        if (readColourTableLines(path, &lines, &error))
            return 0;
        return error.description == QLatin1String("Permission denied") ? error.number : 1;
    });
    if (result == kCannotDropRoot)
        QSKIP("running as root and cannot become another user, so file modes do not apply");
    QVERIFY(result != kChildDied);
    // Without root, a successful read means that the mode was not enforced, so there is nothing to
    // test. Under root a 0 is not excused and fails the comparison below.
    if (result == 0 && ::geteuid() != 0)
        QSKIP("this file system ignores file modes");
    QCOMPARE(result, 70);
}

// No widgets are used here, so the test runs on a plain QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestBadInputsColourTable)
#include "tst_badinputs_colourtable.moc"
