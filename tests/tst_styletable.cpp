// SPDX-License-Identifier: GPL-3.0-or-later
// Many looks in one document: when the editor's styles run out, the styles no character
// uses are taken back, and looks are merged by size and font, never by colour.
#include "editor/RichTextBox.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

ColourValue colourNumber(int i)
{
    return ColourValue(0x101010 + 0x0b0503 * i) & 0xffffff;
}

// Markup of sizes x fonts x colours characters, one look each, the colour changing
// slowest (so the first styles given out all go to few colours).
QString manyLooks(int colours, int sizes, int fonts, QList<ColourValue> *expected)
{
    QString rtf =
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}{\\f1 Arial;}}{\\colortbl;");
    for (int c = 0; c < colours; ++c) {
        const ColourValue v = colourNumber(c);
        rtf += QStringLiteral("\\red%1\\green%2\\blue%3;")
                   .arg(redOf(v))
                   .arg(greenOf(v))
                   .arg(blueOf(v));
    }
    rtf += QLatin1Char('}');
    for (int c = 0; c < colours; ++c) {
        for (int s = 0; s < sizes; ++s) {
            for (int f = 0; f < fonts; ++f) {
                rtf += QStringLiteral("{\\f%1\\fs%2\\cf%3 %4}")
                           .arg(f)
                           .arg(16 + 2 * s)
                           .arg(c + 1)
                           .arg(QChar(u'a' + (s % 26)));
                expected->append(colourNumber(c));
            }
        }
    }
    return rtf + QLatin1Char('}');
}

QStringList wrongColours(const RichTextBox &editor, const QList<ColourValue> &expected)
{
    QStringList wrong;
    if (editor.textLength() != expected.size())
        return {QStringLiteral("length %1").arg(editor.textLength())};
    for (int i = 0; i < expected.size(); ++i) {
        if (editor.colourAt(i) != expected[i])
            wrong << QString::number(i);
    }
    return wrong;
}

} // namespace

class TestStyleTable : public QObject
{
    Q_OBJECT

private slots:
    // 20 sizes x 2 fonts x many colours: every character in its own colour, read from a
    // file or pasted.
    void manyLooksKeepTheirColours_data()
    {
        QTest::addColumn<int>("colours");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<bool>("fontsKept"); // 2 fonts x colours fit in the styles
        QTest::newRow("16 colours, file") << 16 << true << true;
        QTest::newRow("16 colours, pasted") << 16 << false << true;
        QTest::newRow("150 colours, file") << 150 << true << false;
    }

    void manyLooksKeepTheirColours()
    {
        QFETCH(int, colours);
        QFETCH(bool, fromFile);
        QFETCH(bool, fontsKept);
        QList<ColourValue> expected;
        const QString rtf = manyLooks(colours, 20, 2, &expected);
        RichTextBox editor;
        editor.setBackColor(0x202020);
        if (fromFile) {
            QTemporaryDir dir;
            QFile file(dir.filePath("looks.rtf"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(rtf.toLatin1());
            file.close();
            QVERIFY(editor.LoadFile(file.fileName()));
        } else {
            editor.setSelRTF(rtf);
        }
        const QStringList wrong = wrongColours(editor, expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 characters in another colour: %2")
                                                 .arg(wrong.size())
                                                 .arg(wrong.mid(0, 10).join(' '))));
        // Sizes give way before fonts: the two fonts stay apart while there is room.
        if (fontsKept)
            QVERIFY(editor.formatAt(0).font != editor.formatAt(1).font);
    }

    // Recolouring one character again and again with new colours: each colour given up is
    // taken back, so the next one is exact; the other characters keep theirs.
    void unusedStylesAreTakenBack()
    {
        RichTextBox editor;
        editor.setPlainContent(QStringLiteral("ab"));
        editor.setSelStart(1);
        editor.setSelLength(1);
        editor.setSelColor(0x123456);
        for (int i = 0; i < 600; ++i) {
            editor.setSelStart(0);
            editor.setSelLength(1);
            const ColourValue colour = colourNumber(i);
            editor.setSelColor(colour);
            QCoreApplication::processEvents();
            QCOMPARE(editor.colourAt(0), colour);
            QCOMPARE(editor.colourAt(1), ColourValue(0x123456));
        }
    }
};

QTEST_MAIN(TestStyleTable)
#include "tst_styletable.moc"
