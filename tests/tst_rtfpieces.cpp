// SPDX-License-Identifier: GPL-3.0-or-later
// Huge markup is read and written a piece at a time; the pieces together must be exactly
// what one pass gives: the same characters in the same looks, the same markup.
#include "Looks.h"
#include "RtfCases.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QTest>

namespace {

// Every character with its look, one entry per UTF-16 unit.
struct Looked
{
    QString text;
    QList<CharFormat> looks;
    friend bool operator==(const Looked &, const Looked &) = default;
};

void addPiece(Looked &out, const StyledText &piece)
{
    for (size_t i = 0; i < piece.spans.size(); ++i)
        for (qsizetype k = piece.spans[i].start; k < piece.spanEnd(i); ++k) {
            out.text += piece.text[k];
            out.looks.append(piece.formats[piece.spans[i].format]);
        }
}

Looked whole(const QByteArray &rtf, const CharFormat &base)
{
    Looked out;
    addPiece(out, RtfReader::read(QByteArrayView(rtf), base));
    return out;
}

using looks::look;

// Markup whose pieces may end anywhere: line breaks written every way, characters beyond
// 16 bits, looks changing inside words, table cells, a skipped destination.
QByteArray tricky()
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
           "\\f0 a\\cf1 b\\par "
           "c\\u13?\\u10?d\\u13?\\cf2\\u10?e\\u-10179?\\u-8704?f\\cf1\\u-10179?\\cf2\\u-8704?"
           "{\\*\\unknown skipped}g\\line h\\trowd x\\cell y\\cell\\row z\\tab\\b "
           "w\\b0\\'e9\\'80\r\n"
           "\\f1 end\\par\\par}";
}

} // namespace

class TestRtfPieces : public QObject
{
    Q_OBJECT

private slots:
    void piecesAddUpToOneRead_data();
    void piecesAddUpToOneRead();
    void readingStopsWhenAsked();
    void writingInStretchesIsWritingAtOnce();
};

void TestRtfPieces::piecesAddUpToOneRead_data()
{
    RtfCases::addColumns();
    RtfCases::addRows();
    QTest::newRow("every kind of break") << tricky() << QString() << -1 << 0u;
}

void TestRtfPieces::piecesAddUpToOneRead()
{
    QFETCH(QByteArray, rtf);
    const CharFormat base = look(RtfCases::kDefault, false);
    const Looked expected = whole(rtf, base);
    for (const qsizetype size : {1, 2, 3, 5, 64}) {
        Looked got;
        qsizetype lastConsumed = 0;
        int pieces = 0;
        bool split = false, backwards = false;
        RtfReader::read(QByteArrayView(rtf), base, size,
                        [&](const StyledText &piece, qsizetype consumed) {
                            ++pieces;
                            // No piece ends between a CR and its LF, or inside a character.
                            if (!piece.text.isEmpty()) {
                                split |= piece.text.back().isHighSurrogate();
                                split |= !got.text.isEmpty() && got.text.back() == u'\r' &&
                                         piece.text.front() == u'\n';
                            }
                            backwards |= consumed < lastConsumed || consumed > rtf.size();
                            lastConsumed = consumed;
                            addPiece(got, piece);
                            return true;
                        });
        QVERIFY(!split);
        QVERIFY(!backwards);
        QCOMPARE(got.text, expected.text);
        QVERIFY2(got == expected,
                 qPrintable(QStringLiteral("looks differ in pieces of %1").arg(size)));
        if (size == 1 && QTest::currentDataTag() == QByteArray("every kind of break"))
            QVERIFY(pieces > 10);
    }
}

void TestRtfPieces::readingStopsWhenAsked()
{
    const QByteArray rtf = "{\\rtf1 " + QByteArray("word\\par ").repeated(1000) + "}";
    int pieces = 0;
    qsizetype read = 0;
    RtfReader::read(QByteArrayView(rtf), CharFormat(), 100,
                    [&](const StyledText &piece, qsizetype) {
                        read += piece.text.size();
                        return ++pieces < 3;
                    });
    QCOMPARE(pieces, 3);
    QVERIFY(read < 6000);
}

void TestRtfPieces::writingInStretchesIsWritingAtOnce()
{
    // The same looks written a stretch at a time, cut anywhere but inside a CR LF: the
    // space that ends a control word, a tab's word and escapes run on across the cuts.
    const QString text =
        QStringLiteral("a\tb\t\tc{d}\\e\r\nf\x01g\u00e9h\u20ac\U0001F600 i\tj\r\n\r\nk");
    StyledText styled;
    styled.text = text;
    styled.formats = {look(0x0000ff, false), look(0x00ff00, true), look(0x0000ff, true)};
    styled.spans = {{0, 0}, {4, 1}, {9, 2}, {20, 0}};
    const QByteArray expected = RtfWriter::write(styled);
    for (const qsizetype step : {1, 2, 3, 7}) {
        RtfWriter writer(styled.formats, CharFormat(), 16);
        for (size_t i = 0; i < styled.spans.size(); ++i) {
            const qsizetype end = styled.spanEnd(i);
            for (qsizetype at = styled.spans[i].start; at < end;) {
                qsizetype next = std::min(end, at + step);
                if (next < end && text[next - 1] == u'\r' && text[next] == u'\n')
                    ++next;
                writer.append(QStringView(text).mid(at, next - at), styled.spans[i].format);
                at = next;
            }
        }
        QCOMPARE(writer.finish(), expected);
    }
    // And the markup reads back as the text it came from.
    QCOMPARE(RtfReader::read(QByteArrayView(expected), CharFormat()).text, text);
}

QTEST_GUILESS_MAIN(TestRtfPieces)
#include "tst_rtfpieces.moc"
