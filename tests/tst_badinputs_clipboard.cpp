// SPDX-License-Identifier: GPL-3.0-or-later
// Paste of what other programs (or an attacker) leave on the clipboard: random bytes,
// half an RTF document, RTF built to exhaust the reader, and a huge plain text. Each
// replaces only the selection, with the text that can be read, in reasonable time.
#include "documents/EditCommands.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "Fakes.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

const QString kBefore = QStringLiteral("before;\r\n");
const QString kAfter = QStringLiteral("\r\n}after");

QString withCrLf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString randomText(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return QString::fromLatin1(bytes);
}

QString nested(int depth, const QString &inner)
{
    return QStringLiteral("{\\rtf1 ") + QString(depth, QLatin1Char('{')) + inner + QString(depth, QLatin1Char('}'))
           + QLatin1Char('}');
}

} // namespace

class TestBadInputsClipboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void plainText_data();
    void plainText();
    void hostileRtf_data();
    void hostileRtf();
    void truncatedRtf();

private:
    // Pastes text over the selected middle of "before SEL after" and returns what took the
    // selection's place, after checking that the rest is untouched.
    QString pasteOverSelection(const QString &text);
    std::unique_ptr<FakeDocumentHost> m_host;
};

void TestBadInputsClipboard::init()
{
    m_host = std::make_unique<FakeDocumentHost>();
    m_host->CreateDocumentWindow();
}

void TestBadInputsClipboard::cleanup() { m_host.reset(); }

QString TestBadInputsClipboard::pasteOverSelection(const QString &text)
{
    RichTextBox *editor = m_host->ActiveForm()->rtfText();
    editor->setPlainContent(kBefore + QStringLiteral("SEL") + kAfter);
    editor->setSelStart(int(kBefore.size()));
    editor->setSelLength(3);
    m_host->clipboard().SetText(text);
    EditCommands::Paste(*m_host);
    if (!waitForLongWork(editor))
        return QStringLiteral("<the paste did not end>");
    const QString all = editor->Text();
    if (!all.startsWith(kBefore) || !all.endsWith(kAfter) || all.size() < kBefore.size() + kAfter.size())
        return QStringLiteral("<the text around the selection changed>");
    return all.mid(kBefore.size(), all.size() - kBefore.size() - kAfter.size());
}

void TestBadInputsClipboard::plainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a megabyte of random bytes") << randomText(1 << 20, 3);
    QString big;
    big.reserve(50 << 20);
    const QString line = QStringLiteral("x = (a + b) * c; $y[1] = {2}; !z % 3 - 4 / 5 : ").leftJustified(62, '.') + "\r\n";
    while (big.size() < (50 << 20))
        big += line;
    QTest::newRow("50 MB of plain text") << big;
}

void TestBadInputsClipboard::plainText()
{
    QFETCH(QString, text);
    QCOMPARE(pasteOverSelection(text), withCrLf(text));
}

void TestBadInputsClipboard::hostileRtf_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("readable"); // the text that can be read from it

    QTest::newRow("nested a million deep") << nested(1000000, QStringLiteral("x")) << "x";
    QTest::newRow("opened a million deep, never closed")
        << QStringLiteral("{\\rtf1 ") + QString(1000000, QLatin1Char('{')) + QStringLiteral("x") << "x";
    QTest::newRow("closed more often than opened")
        << QStringLiteral("{\\rtf1 a}}}}}}b") + QString(100000, QLatin1Char('}')) << "a";
    QTest::newRow("\\bin of 2 GB with 3 bytes") << QStringLiteral("{\\rtf1 a\\bin2000000000 xyz}") << "a";
    QTest::newRow("\\bin beyond 64 bits") << QStringLiteral("{\\rtf1 a\\bin99999999999999999999999 xyz}") << "a";
    QTest::newRow("\\bin negative") << QStringLiteral("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("huge colour table")
        << QStringLiteral("{\\rtf1{\\colortbl;") + QStringLiteral("\\red255\\green0\\blue0;").repeated(200000)
               + QStringLiteral("}\\cf199999 a}")
        << "a";
    QTest::newRow("a million \\par") << QStringLiteral("{\\rtf1 ") + QStringLiteral("\\par ").repeated(1000000) + "}"
                                     << QStringLiteral("\r\n").repeated(1000000);
    QTest::newRow("random bytes after the header") << QStringLiteral("{\\rtf1 ") + randomText(1 << 20, 4) << QString();
}

void TestBadInputsClipboard::hostileRtf()
{
    QFETCH(QString, markup);
    QFETCH(QString, readable);
    const QString inserted = pasteOverSelection(markup);
    if (QTest::currentDataTag() == QByteArray("random bytes after the header"))
        QVERIFY(inserted.size() <= markup.size() * 2); // whatever it reads, no more than was there
    else if (QTest::currentDataTag() == QByteArray("\\bin negative"))
        QVERIFY2(inserted.startsWith(QLatin1Char('a')) && inserted.size() <= 3, qPrintable(inserted));
    else
        QCOMPARE(inserted, readable);
}

void TestBadInputsClipboard::truncatedRtf()
{
    // Copy coloured text, then paste only the first half of its markup: what arrives is the
    // start of the copied text, never anything else.
    RichTextBox *source = m_host->ActiveForm()->rtfText();
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1: {a[i] = b;} // $%2!\r\n").arg(i).arg(i * 7);
    source->setPlainContent(text);
    for (int i = 0; i < text.size(); i += 3) {
        source->setSelStart(i);
        source->setSelLength(1);
        source->setSelColor(double(i * 2654435761u % 0xffffff));
    }
    source->setSelStart(0);
    source->setSelLength(int(text.size()));
    EditCommands::Copy(*m_host);
    const QString markup = m_host->clipboard().GetText();
    QVERIFY(markup.startsWith(QLatin1String("{\\rtf")));

    m_host->CreateDocumentWindow();
    for (const qsizetype cut : {markup.size() / 2, markup.size() - 1, qsizetype(7)}) {
        const QString inserted = pasteOverSelection(markup.left(cut));
        QVERIFY2(text.startsWith(inserted), qPrintable(inserted.left(200)));
        if (cut == markup.size() - 1) // only the closing brace is missing
            QCOMPARE(inserted, text);
    }
}

QTEST_MAIN(TestBadInputsClipboard)
#include "tst_badinputs_clipboard.moc"
