// SPDX-License-Identifier: GPL-3.0-or-later
// The plain-text loader alone, without an editor: which encoding a file's bytes are read
// in, the text it hands on (UTF-8, CR LF line breaks), whether it says the file is not
// text and whether Save would change it, whatever the size of the slices it reads, and
// a read that fails part way.
#include "text/TextEncoding.h"
#include "text/TextLoader.h"
#include "text/TextSink.h"

#include <QBuffer>
#include <QTest>

namespace {

// The sink as a plain byte array, noting how often it was started over.
class MemorySink : public TextSink
{
public:
    // Drops the text taken so far, so a second reading in another encoding does not add to the
    // first. The room is capacity, not length.
    bool restart(qint64 room) override
    {
        text.clear();
        text.reserve(room);
        ++restarts;
        return true;
    }
    // Makes room while keeping the text already held, unlike restart().
    bool reserve(qint64 room) override
    {
        text.reserve(room);
        return true;
    }
    void append(QByteArrayView utf8) override { text.append(utf8); }
    QString errorString() const override { return QString(); }

    QByteArray text;
    int restarts = 0;
};

// A file whose reading fails once failAt bytes have been read.
class FailingDevice : public QIODevice
{
public:
    FailingDevice(const QByteArray &bytes, qint64 failAt)
        : m_bytes(bytes)
        , m_failAt(failAt)
    {
        // Unbuffered keeps QIODevice from reading ahead, so the failure comes at failAt and not
        // earlier.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // QIODevice's own size() gives 0 for a random-access device.
    qint64 size() const override { return m_bytes.size(); }
    // readData() relies on pos(), which stays 0 on a sequential device.
    bool isSequential() const override { return false; }

protected:
    // Hands out the bytes before failAt, cutting a read short there, and fails on the next one.
    // With failAt 612, a request for 16 bytes at 608 gets 4, and the one at 612 gets -1.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = pos();
        if (at >= m_failAt) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        // The cast gives std::min one common type. The last term is 0 at the end of the bytes,
        // which ends the reading without an error.
        const qint64 n = std::min({maxSize, m_failAt - at, qint64(m_bytes.size()) - at});
        std::memcpy(data, m_bytes.constData() + at, size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    // Offset of the first byte that cannot be read; 0 makes the very first read fail.
    qint64 m_failAt;
};

// Writes each unit as two bytes in the order asked for, whatever the machine's own: U+20AC becomes
// AC 20, or 20 AC when bigEndian. It adds no byte order mark, passes lone surrogates through and
// stops at a zero unit, so rows with a NUL character use raw().
QByteArray utf16(const char16_t *text, bool bigEndian)
{
    QByteArray out;
    for (const char16_t *p = text; *p; ++p) {
        const char hi = char(*p >> 8), lo = char(*p & 0xff);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

// Takes the length explicitly because QByteArray built from a bare literal ends at the first NUL.
QByteArray raw(const char *bytes, qsizetype n)
{
    return QByteArray(bytes, n);
}

} // namespace

Q_DECLARE_METATYPE(TextEncoding::Kind)

class TestTextLoader : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs the two by name: reads() runs once for each row of reads_data().
    void reads_data();
    void reads();
    void readErrorHalfWay_data();
    void readErrorHalfWay();
};

// The values of a row must follow the order of the columns, and reads() fetches them by column
// name and type. In these rows, changes is true exactly where the file has a lone CR or LF.
void TestTextLoader::reads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<TextEncoding::Kind>("encoding");
    QTest::addColumn<QByteArray>("text"); // as UTF-8 with CR LF line breaks
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("changes"); // Save writes other bytes

    using E = TextEncoding;
    QTest::newRow("empty") << QByteArray() << E::Utf8 << QByteArray() << false << false;
    QTest::newRow("ASCII, CR LF") << QByteArray("a = 1;\r\nb;\r\n") << E::Utf8
                                  << QByteArray("a = 1;\r\nb;\r\n") << false << false;
    QTest::newRow("lone LF") << QByteArray("a;\nb") << E::Utf8 << QByteArray("a;\r\nb") << false
                             << true;
    QTest::newRow("lone CR") << QByteArray("a;\rb\r") << E::Utf8 << QByteArray("a;\r\nb\r\n")
                             << false << true;
    // The first CR is a lone break and grows to CR LF; the second already has its LF.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << E::Utf8 << QByteArray("a\r\n\r\nb")
                              << false << true;
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\r\n") << E::Utf8
                           << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\r\n") << false
                           << false;
    // The literal is split because \xbfa would be read as one escape. The mark is left out of the
    // text and remembered in the encoding; the lone LF is what makes Save change the file.
    QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf"
                                              "a\xc3\xa9\n")
                                << E::Utf8WithBom << QByteArray("a\xc3\xa9\r\n") << false << true;
    QTest::newRow("UTF-8 mark, then a second one kept as text")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbfx") << E::Utf8WithBom << QByteArray("\xef\xbb\xbfx")
        << false << false;
    QTest::newRow("UTF-16 LE mark")
        << "\xff\xfe" + utf16(u"a\u00e9\u20ac;\r\n", false) << E::Utf16LE
        << QByteArray("a\xc3\xa9\xe2\x82\xac;\r\n") << false << false;
    // The two surrogates must join into one four-byte character, not become two of three bytes.
    QTest::newRow("UTF-16 BE mark, a pair")
        << "\xfe\xff" + utf16(u"\xd83d\xde00\n", true) << E::Utf16BE
        << QByteArray("\xf0\x9f\x98\x80\r\n") << false << true;
    QTest::newRow("UTF-16 LE without a mark")
        << utf16(u";\r\n", false) << E::Utf16LENoBom << QByteArray(";\r\n") << false << false;
    QTest::newRow("UTF-16 BE without a mark")
        << utf16(u"int x = 1;\r\n\u00e9", true) << E::Utf16BENoBom
        << QByteArray("int x = 1;\r\n\xc3\xa9") << false << false;
    // D800 has no partner, so it is kept as the three bytes ED A0 80. That marks the file as not
    // text, yet lets Save write the same unit back.
    QTest::newRow("UTF-16 LE, a lone high surrogate")
        << "\xff\xfe" + utf16(u"a\xd800;\r\n", false) << E::Utf16LE
        << QByteArray("a\xed\xa0\x80;\r\n") << true << false;
    QTest::newRow("UTF-16 LE, a lone high surrogate last")
        << "\xff\xfe" + utf16(u"ab\xdbff", false) << E::Utf16LE << QByteArray("ab\xed\xaf\xbf")
        << true << false;
    QTest::newRow("UTF-16 LE without a mark, a lone low surrogate first")
        << utf16(u"\xdc00 = 1;\r\n", false) << E::Utf16LENoBom
        << QByteArray("\xed\xb0\x80 = 1;\r\n") << true << false;
    // Five bytes cannot be whole 16-bit units, so the mark does not count and FF FE become two
    // ordinary characters. The NUL is added as a char because inside the literal it would end the
    // expected text.
    QTest::newRow("UTF-16 LE mark, odd length") << raw("\xff\xfe"
                                                       "a\0b",
                                                       5)
                                                << E::Windows1252
                                                << QByteArray("\xc3\xbf\xc3\xbe"
                                                              "a") +
                                                       '\0' + "b"
                                                << true << false;
    QTest::newRow("UTF-16 mark, a NUL character") << raw("\xff\xfe"
                                                         "a\0\0\0",
                                                         6)
                                                  << E::Utf16LE << raw("a\0", 2) << true << false;
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9;\r\n\x80") << E::Windows1252
                                  << QByteArray("caf\xc3\xa9;\r\n\xe2\x82\xac") << false << false;
    // 81 has no character in Windows-1252; it is carried as U+0081 so that it can be saved back,
    // and the file counts as not text.
    QTest::newRow("Windows-1252, an undefined byte")
        << QByteArray("\x81;\r\n") << E::Windows1252 << QByteArray("\xc2\x81;\r\n") << true
        << false;
    // The first four bytes also fit UTF-8, so the loader may have handed them on before it meets
    // FF; the text must still hold them once.
    QTest::newRow("Windows-1252, lone LFs before the byte that is not UTF-8")
        << QByteArray("a\nb\n\xff") << E::Windows1252 << QByteArray("a\r\nb\r\n\xc3\xbf") << false
        << true;
    // E2 82 begins a three-byte character that the end of the file cuts off, so both bytes are
    // read as Windows-1252 characters instead.
    QTest::newRow("UTF-8 cut inside its last character")
        << QByteArray("ab\xe2\x82") << E::Windows1252 << QByteArray("ab\xc3\xa2\xe2\x80\x9a")
        << false << false;
    // Once the file is not UTF-8, its mark is text too: EF BB BF turn into three characters.
    QTest::newRow("UTF-8 mark, then not UTF-8")
        << QByteArray("\xef\xbb\xbf\xff") << E::Windows1252
        << QByteArray("\xc3\xaf\xc2\xbb\xc2\xbf\xc3\xbf") << false << false;
    QTest::newRow("NUL bytes, not UTF-16")
        << raw("a\0\0b\r\n", 6) << E::Utf8 << raw("a\0\0b\r\n", 6) << true << false;
    QTest::newRow("NUL bytes and a lone LF")
        << raw("a\0b\nc", 5) << E::Utf8 << raw("a\0b\r\nc", 6) << true << true;
    QTest::newRow("ASCII with one NUL, odd length, not UTF-16")
        << raw("a\0b", 3) << E::Utf8 << raw("a\0b", 3) << true << false;
}

void TestTextLoader::reads()
{
    QFETCH(QByteArray, file);
    QFETCH(TextEncoding::Kind, encoding);
    QFETCH(QByteArray, text);
    QFETCH(bool, binary);
    QFETCH(bool, changes);

    // Slices of one byte up: every boundary falls inside a character, a UTF-16 unit, a
    // CR LF or a byte order mark somewhere.
    for (const qint64 slice : {1, 2, 3, 5, 64, int(TextLoader::kSliceBytes)}) {
        // QBuffer keeps a pointer to the array, so bytes is declared before it and outlives it.
        QByteArray bytes = file;
        QBuffer source(&bytes);
        QVERIFY(source.open(QIODevice::ReadOnly));
        MemorySink sink;
        TextLoader loader(source, sink, slice);
        QCOMPARE(loader.run(), TextLoader::Done);
        QCOMPARE(loader.encoding().kind(), encoding);
        QCOMPARE(sink.text, text);
        QCOMPARE(loader.looksBinary(), binary);
        QCOMPARE(loader.saveChangesFile(), changes);
        // Counts bytes of the file, not of the text, and counts them once even when the file was
        // read a second time as Windows-1252.
        QCOMPARE(loader.bytesDone(), qint64(file.size()));

        // Saved in the encoding found, the text gives the file back, line breaks aside.
        QByteArray saved;
        char32_t unstorable = 0;
        // Must succeed even for lone surrogates and undefined bytes.
        QVERIFY(loader.encoding().fileBytes(sink.text, &saved, &unstorable));
        // Holds saveChangesFile() against the bytes really written: "a;\nb" has 4 bytes and is
        // saved as 5, so it must differ.
        if (!changes)
            QCOMPARE(saved, file);
        else
            QVERIFY(saved != file);
    }
}

// The ASCII text is 64 lines of 8 bytes, 512 in all. In the last row the byte at 512 ends the
// UTF-8 reading before failAt, 612, is reached.
void TestTextLoader::readErrorHalfWay_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("failAt");
    const QByteArray ascii = QByteArray("x = 1;\r\n").repeated(64);
    QTest::newRow("UTF-8, half way") << ascii << qint64(ascii.size() / 2);
    QTest::newRow("at the first byte") << ascii << qint64(0);
    // Each line takes 16 bytes here, so 256 is the end of the sixteenth line.
    QTest::newRow("UTF-16, half way") << utf16(u"x = 1;\r\n", false).repeated(64) << qint64(256);
    // The error comes in the second reading, as Windows-1252.
    QTest::newRow("after the byte that is not UTF-8")
        << ascii + "\xff" + ascii << qint64(ascii.size() + 100);
}

void TestTextLoader::readErrorHalfWay()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, failAt);
    FailingDevice source(file, failAt);
    MemorySink sink;
    // Slices of 16 bytes are far smaller than the files, so a failure half way comes after several
    // good slices.
    TextLoader loader(source, sink, 16);
    QCOMPARE(loader.run(), TextLoader::Failed);
    // The device's own message must come through unchanged.
    QCOMPARE(loader.errorString(), QStringLiteral("Input/output error"));
    // It stays failed, and reads nothing more.
    const QByteArray held = sink.text;
    QCOMPARE(loader.step(), TextLoader::Failed);
    // Text already handed on before the error is neither cleared nor added to.
    QCOMPARE(sink.text, held);
}

// Needs no display: the loader, the devices and the sink work without a GUI application.
QTEST_GUILESS_MAIN(TestTextLoader)
#include "tst_textloader.moc"
