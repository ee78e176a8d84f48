// SPDX-License-Identifier: GPL-3.0-or-later
// Markup opened from a file is parsed on a worker and goes into the document a piece at a
// time; the document must be exactly the one a parse here and one insertion give: the
// same text in the same looks and colours, whatever the pieces, even where the looks
// outnumber the styles.
#include "RtfCases.h"
#include "TestFiles.h"
#include "editor/EditorDocument.h"
#include "editor/MarkupFill.h"
#include "editor/RichTextBox.h"
#include "richtext/RtfReader.h"

#include "EditorProbe.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Markup with a colour of its own every few characters, more colours than there are
// styles, line breaks of every kind and characters beyond 16 bits, about size bytes.
QByteArray manyColours(qsizetype size)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;";
    constexpr int kColours = 400;
    for (int c = 0; c < kColours; ++c)
        rtf += "\\red" + QByteArray::number(c % 256) + "\\green" + QByteArray::number(c / 2) +
               "\\blue7;";
    rtf += "}\\f0 ";
    for (int i = 0; rtf.size() < size; ++i) {
        rtf += "\\cf" + QByteArray::number(1 + i % kColours) + (i % 7 ? " ab" : "\\b  x\\b0 ");
        if (i % 5 == 0)
            rtf += "\\u-10179?\\u-8704?";
        if (i % 11 == 0)
            rtf += "\\par ";
        if (i % 13 == 0)
            rtf += "\\u13?\\u10?";
        if (i % 17 == 0)
            rtf += "\\f1 c\\f0 ";
    }
    return rtf + "}";
}

// The document of one parse here and one insertion of all of it.
FormatRuns onePass(const QByteArray &rtf)
{
    QsciScintilla editor;
    EditorDocument document(editor);
    document.content().replace([&] {
        document.replaceSelection(
            RtfReader::read(QByteArrayView(rtf), document.styles().format(0)));
        return true;
    });
    return document.codec().styledText(0, document.length()).toRuns();
}

// Where two documents differ first, or nothing when they are the same.
QString firstDifference(const FormatRuns &a, const FormatRuns &b)
{
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i].text != b[i].text || !(a[i].format == b[i].format))
            return QStringLiteral("run %1: \"%2\" against \"%3\"")
                .arg(i)
                .arg(a[i].text.left(20), b[i].text.left(20));
    if (a.size() != b.size())
        return QStringLiteral("%1 runs against %2").arg(a.size()).arg(b.size());
    return QString();
}

} // namespace

class TestMarkupLoad : public QObject
{
    Q_OBJECT

private slots:
    void inPiecesAsInOne_data();
    void inPiecesAsInOne();
    void loadedAsParsedHere_data();
    void loadedAsParsedHere();
};

void TestMarkupLoad::inPiecesAsInOne_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<qsizetype>("pieceUnits");
    const QByteArray tricky = manyColours(40000);
    for (const qsizetype units : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(1000)})
        QTest::addRow("many colours, pieces of %lld", qlonglong(units)) << tricky << units;
    const QByteArray cr = "{\\rtf1 a\\u13?\\u10?b\\u13?c\\u10?\\u-10179?\\u-8704?d\\par}";
    for (const qsizetype units : {qsizetype(1), qsizetype(2)})
        QTest::addRow("lone and paired breaks, pieces of %lld", qlonglong(units)) << cr << units;
}

void TestMarkupLoad::inPiecesAsInOne()
{
    QFETCH(QByteArray, rtf);
    QFETCH(qsizetype, pieceUnits);
    QsciScintilla editor;
    EditorDocument document(editor);
    document.content().begin();
    MarkupFill fill(document, RtfReader::read(QByteArrayView(rtf), document.styles().format(0)),
                    pieceUnits);
    int pieces = 1;
    while (fill.step())
        ++pieces;
    QVERIFY(document.content().end(true));
    QVERIFY(pieces > 1);
    const FormatRuns expected = onePass(rtf);
    const FormatRuns runs = document.codec().styledText(0, document.length()).toRuns();
    QCOMPARE(firstDifference(runs, expected), QString());
}

void TestMarkupLoad::loadedAsParsedHere_data()
{
    RtfCases::addColumns();
    RtfCases::addRows();
    // Several pieces of the worker's parse (a million units each) and many of the insertion.
    RtfCases::row("huge, many colours", manyColours(12 << 20), "");
}

void TestMarkupLoad::loadedAsParsedHere()
{
    QFETCH(QByteArray, rtf);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.rtf"));
    QVERIFY(testfiles::writeFile(path, rtf));
    RichTextBox box;
    QString error;
    QVERIFY2(box.LoadFile(path, &error), qPrintable(error));
    const FormatRuns expected = onePass(rtf);
    const FormatRuns runs = box.runs(0, box.textLength());
    QCOMPARE(firstDifference(runs, expected), QString());
    QVERIFY(box.loadedFromMarkup());
}

QTEST_MAIN(TestMarkupLoad)
#include "tst_markupload.moc"
