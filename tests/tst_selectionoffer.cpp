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

#include <algorithm>
#include <utility>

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

// Caret and anchor of each selection, whether it is a rectangle, and the scroll position.
QList<int> selectionState(const EditorView &view)
{
    QList<int> state{sci::selectionIsRectangle(view), sci::firstVisibleLine(view),
                     sci::xOffset(view)};
    for (int n = 0; n < sci::selectionCount(view); ++n)
        state << sci::selectionCaret(view, n) << sci::selectionAnchor(view, n);
    return state;
}

enum class Way { SelectAll, Face, ToEnd, ToStart };

} // namespace

void SelectionOfferTest::selectAll_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("fromRectangle");
    const int large = SelectionMimeData::kReadWhenAsked + 5;
    for (const auto &[name, way] :
         {std::pair{"Ctrl+A", Way::SelectAll}, std::pair{"the face", Way::Face},
          std::pair{"Shift+Ctrl+End", Way::ToEnd}, std::pair{"Shift+Ctrl+Home", Way::ToStart}}) {
        QTest::addRow("%s, small", name) << 100 << way << false;
        QTest::addRow("%s, large", name) << large << way << false;
        QTest::addRow("%s, large, from a rectangle", name) << large << way << true;
    }
}

// Each way leaves the editor as Scintilla's own command leaves another with the same text,
// the selection offered and Copy available.
void SelectionOfferTest::selectAll()
{
    QFETCH(int, size);
    QFETCH(Way, way);
    QFETCH(bool, fromRectangle);
    QString text;
    while (text.size() < size)
        text += QStringLiteral("caf\u00e9 line\r\n");
    text += QStringLiteral("the end"); // an end and a start at different columns
    RichTextBox editor, reference;
    EditorView &view = EditorProbe::view(editor), &referenceView = EditorProbe::view(reference);
    for (RichTextBox *box : {&editor, &reference}) {
        box->setPlainContent(text);
        box->resize(400, 300);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // The keys are Scintilla's own once the wrap is through.
        QTRY_VERIFY_WITH_TIMEOUT(!box->wrapPending(), 60000);
        EditorView &v = EditorProbe::view(*box);
        // Shift+Ctrl+Home from near the end, the others from near the start.
        const int from = way == Way::ToStart ? sci::length(v) - 3 : 3;
        sci::setSelection(v, from, from);
        sci::scrollCaret(v);
        sci::chooseCaretX(v);
        if (fromRectangle) {
            v.SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, from);
            v.SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, from - 2);
            QVERIFY(sci::selectionIsRectangle(v));
        }
    }
    QTest::qWait(50); // the paints of the setup, with their notices
    QSignalSpy copyAvailable(&view, &QsciScintilla::copyAvailable);
    QSignalSpy updated(&view, &QsciScintillaBase::SCN_UPDATEUI);

    switch (way) {
    case Way::SelectAll:
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        sci::keyCommand(referenceView, QsciScintillaBase::SCI_SELECTALL);
        break;
    case Way::Face:
        editor.setSelStart(0);
        editor.setSelLength(editor.textLength());
        sci::setSelection(referenceView, 0, sci::length(referenceView));
        break;
    case Way::ToEnd:
        QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        sci::keyCommand(referenceView, QsciScintillaBase::SCI_DOCUMENTENDEXTEND);
        break;
    case Way::ToStart:
        QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        sci::keyCommand(referenceView, QsciScintillaBase::SCI_DOCUMENTSTARTEXTEND);
        break;
    }

    QCOMPARE(selectionState(view), selectionState(referenceView));
    QVERIFY(editor.SelLength() > 0);
    QCOMPARE(editor.SelLength() >= SelectionMimeData::kReadWhenAsked, size > 100);
    const QString selected = editor.SelText();
    QCOMPARE(selected, reference.SelText());
    // Copy is available, as QScintilla tells it.
    QVERIFY(!copyAvailable.isEmpty());
    QCOMPARE(copyAvailable.last().at(0).toBool(), true);
    QVERIFY(view.hasSelectedText());
    // The change reaches the editor's parts that follow the selection.
    QTRY_VERIFY(std::any_of(updated.cbegin(), updated.cend(), [](const QList<QVariant> &args) {
        return args.at(0).toInt() & QsciScintillaBase::SC_UPDATE_SELECTION;
    }));
    // Where there is a primary selection, it holds the text.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection())
        QCOMPARE(clipboard->text(QClipboard::Selection), selected);
    // Shift+Up then keeps to the same column in both.
    sci::keyCommand(view, QsciScintillaBase::SCI_LINEUPEXTEND);
    sci::keyCommand(referenceView, QsciScintillaBase::SCI_LINEUPEXTEND);
    QCOMPARE(selectionState(view), selectionState(referenceView));
}

QTEST_MAIN(SelectionOfferTest)
#include "tst_selectionoffer.moc"
