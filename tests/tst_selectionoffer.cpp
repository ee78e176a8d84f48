// SPDX-License-Identifier: GPL-3.0-or-later
// The text a selection offers other programs (the X11 primary selection, a drag): what a
// program asking for it gets, for a small selection kept as it was and a large one read
// from the editor when asked, before and after the text changed; and a whole text selected
// (Ctrl+A, the face), left as Scintilla's own select-all leaves it, whatever its size.
#include "EditorProbe.h"
#include "editor/RichTextBox.h"
#include "editor/SelectionMimeData.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

class SelectionOfferTest : public QObject
{
    Q_OBJECT

private slots:
    void offeredText_data();
    void offeredText();
    void selectAll_data();
    void selectAll();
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

namespace {

// Caret and anchor of each selection, and whether it is a rectangle.
QList<int> selectionState(const EditorView &view)
{
    QList<int> state{sci::selectionIsRectangle(view)};
    for (int n = 0; n < sci::selectionCount(view); ++n)
        state << sci::selectionCaret(view, n) << sci::selectionAnchor(view, n);
    return state;
}

} // namespace

void SelectionOfferTest::selectAll_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("fromRectangle");
    const int large = SelectionMimeData::kReadWhenAsked + 5;
    QTest::newRow("Ctrl+A, small") << 100 << true << false;
    QTest::newRow("Ctrl+A, large") << large << true << false;
    QTest::newRow("Ctrl+A, large, from a rectangle") << large << true << true;
    QTest::newRow("the face, small") << 100 << false << false;
    QTest::newRow("the face, large") << large << false << false;
    QTest::newRow("the face, large, from a rectangle") << large << false << true;
}

void SelectionOfferTest::selectAll()
{
    QFETCH(int, size);
    QFETCH(bool, byKey);
    QFETCH(bool, fromRectangle);
    QString text;
    while (text.size() < size)
        text += QStringLiteral("caf\u00e9 line\r\n");
    RichTextBox editor, reference;
    EditorView &view = EditorProbe::view(editor), &referenceView = EditorProbe::view(reference);
    for (RichTextBox *box : {&editor, &reference}) {
        box->setPlainContent(text);
        box->resize(400, 300);
        box->show();
        EditorView &v = EditorProbe::view(*box);
        sci::setSelection(v, 3, 3);
        if (fromRectangle) {
            v.SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, 2);
            v.SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, 40);
            QVERIFY(sci::selectionIsRectangle(v));
        }
    }
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTest::qWait(50); // the paints of the setup, with their notices
    QSignalSpy copyAvailable(&view, &QsciScintilla::copyAvailable);
    QSignalSpy updated(&view, &QsciScintillaBase::SCN_UPDATEUI);

    if (byKey) {
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        // Scintilla's own command.
        referenceView.SendScintilla(QsciScintillaBase::SCI_SELECTALL);
    } else {
        editor.setSelStart(0);
        editor.setSelLength(editor.textLength());
        sci::setSelection(referenceView, 0, sci::length(referenceView));
    }

    QCOMPARE(editor.SelStart(), 0);
    QCOMPARE(editor.SelLength(), int(text.size()));
    QCOMPARE(selectionState(view), selectionState(referenceView));
    // Copy is available, as QScintilla tells it.
    QVERIFY(!copyAvailable.isEmpty());
    QCOMPARE(copyAvailable.last().at(0).toBool(), true);
    QVERIFY(view.hasSelectedText());
    QCOMPARE(view.selectedText(), text);
    // The change reaches the editor's parts that follow the selection.
    QTRY_VERIFY(std::any_of(updated.cbegin(), updated.cend(), [](const QList<QVariant> &args) {
        return args.at(0).toInt() & QsciScintillaBase::SC_UPDATE_SELECTION;
    }));
    // Where there is a primary selection, it holds the text.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection())
        QCOMPARE(clipboard->text(QClipboard::Selection), text);
}

QTEST_MAIN(SelectionOfferTest)
#include "tst_selectionoffer.moc"
