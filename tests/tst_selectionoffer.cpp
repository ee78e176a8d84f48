// SPDX-License-Identifier: GPL-3.0-or-later
// The text a selection offers other programs (the X11 primary selection, a drag): what a
// program asking for it gets, for a small selection kept as it was and a large one read
// from the editor when asked, before and after the text changed.
#include "editor/RichTextBox.h"
#include "editor/SelectionMimeData.h"

#include <QTest>

class SelectionOfferTest : public QObject
{
    Q_OBJECT

private slots:
    void offeredText_data();
    void offeredText();
};

void SelectionOfferTest::offeredText_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("editAfter");
    QTest::addColumn<bool>("stillOffered");
    const int large = SelectionMimeData::kReadWhenAsked + 5;
    QTest::newRow("small, unchanged") << 100 << false << true;
    QTest::newRow("small, the text changed afterwards: kept") << 100 << true << true;
    QTest::newRow("large, unchanged: read when asked") << large << false << true;
    QTest::newRow("large, the text changed afterwards: gone") << large << true << false;
}

void SelectionOfferTest::offeredText()
{
    QFETCH(int, size);
    QFETCH(bool, editAfter);
    QFETCH(bool, stillOffered);
    RichTextBox editor;
    // Letters beyond ASCII, so bytes and characters differ.
    QString text;
    while (text.size() < size + 20)
        text += QStringLiteral("caf\u00e9 line\r\n");
    editor.setPlainContent(text);
    const QByteArray all = text.toUtf8();
    const int from = 7, to = 7 + size;
    const QByteArray selected = all.mid(from, to - from);
    std::unique_ptr<SelectionMimeData> offer(size >= SelectionMimeData::kReadWhenAsked
                                                 ? new SelectionMimeData(editor, from, to)
                                                 : new SelectionMimeData(selected));
    if (editAfter) {
        editor.setSelStart(0);
        editor.setSelText(QStringLiteral("x"));
    }
    QVERIFY(offer->hasText());
    QCOMPARE(offer->text(), stillOffered ? QString::fromUtf8(selected) : QString());
    QCOMPARE(offer->data(QStringLiteral("text/plain")), stillOffered ? selected : QByteArray());
}

QTEST_MAIN(SelectionOfferTest)
#include "tst_selectionoffer.moc"
