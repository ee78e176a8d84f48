// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor asks Scintilla to tell, and what it tells in turn. Scintilla tells of
// each change before it happens; after an insertion only while some text shows a colour
// no style holds (that colour goes on the bytes once they are in). Whatever it is told,
// the box says edited() once a change, before it, as its neighbours expect.
#include "EditorProbe.h"
#include "editor/EditGroup.h"
#include "editor/RichTextBox.h"
#include "editor/TextSearch.h"

#include <QTest>

namespace {

constexpr long kBefore = QsciScintillaBase::SC_MOD_BEFOREINSERT |
                         QsciScintillaBase::SC_MOD_BEFOREDELETE |
                         QsciScintillaBase::SC_MOD_CONTAINER;
constexpr long kAfterInsert = QsciScintillaBase::SC_MOD_INSERTTEXT;

long noticesAskedFor(const RichTextBox &editor)
{
    return sci::modEventMask(EditorProbe::view(editor));
}

// More colours than there are styles, one a character: the last ones are shown over
// their styles.
void colourEveryCharacter(RichTextBox &editor, int characters)
{
    editor.setPlainContent(QString(characters, u'a'));
    for (int i = 0; i < characters; ++i) {
        editor.setSelStart(i);
        editor.setSelLength(1);
        editor.setSelColor(double(0x010101 * (i + 1) & 0xffffff));
    }
    editor.setSelStart(characters);
}

// Edits the text's end, "abcd" at from, the caret after it.
void edit(RichTextBox &editor, int from, const QString &how)
{
    if (how == QLatin1String("type")) {
        editor.setSelText(QStringLiteral("xy"));
    } else if (how == QLatin1String("delete")) {
        editor.setSelStart(from + 1);
        editor.setSelLength(2);
        editor.setSelText(QString());
    } else if (how == QLatin1String("undo")) {
        editor.setSelText(QStringLiteral("xy"));
        editor.undo();
    } else if (how == QLatin1String("replace all")) {
        // A run for undo: Scintilla tells of the markers around it too.
        const EditGroup run(editor, EditGroup::Run);
        TextSearch search(editor, QStringLiteral("c"), {});
        search.setReplacement(QStringLiteral("x"), {});
        search.replaceForward(from, search.length());
    }
}

} // namespace

class TestChangeNotices : public QObject
{
    Q_OBJECT

private slots:
    void noticesAskedOfScintilla()
    {
        RichTextBox editor;
        editor.setPlainContent(QStringLiteral("plain text"));
        QCOMPARE(noticesAskedFor(editor), kBefore);
        editor.setSelText(QStringLiteral("typed "));
        QCOMPARE(noticesAskedFor(editor), kBefore);

        colourEveryCharacter(editor, 300);
        QCOMPARE(noticesAskedFor(editor), kBefore | kAfterInsert);
        // A new content shows no colour of its own: the notices after go again.
        editor.setPlainContent(QStringLiteral("plain again"));
        QCOMPARE(noticesAskedFor(editor), kBefore);
    }

    void editedOnceAChangeBeforeIt_data()
    {
        QTest::addColumn<bool>("manyColours");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("textsTold"); // the end of the text at each edited()
        const QString start = QStringLiteral("abcd");
        for (const bool many : {false, true}) {
            const char *colours = many ? "many colours, " : "styles enough, ";
            QTest::addRow("%stype", colours) << many << "type" << QStringList{start};
            QTest::addRow("%sdelete", colours) << many << "delete" << QStringList{start};
            QTest::addRow("%stype and undo", colours)
                << many << "undo" << QStringList{start, QStringLiteral("abcdxy")};
            // A deletion and an insertion between the markers of a run.
            QTest::addRow("%sreplace all", colours)
                << many << "replace all" << QStringList{start, QStringLiteral("abd")};
        }
    }

    void editedOnceAChangeBeforeIt()
    {
        QFETCH(bool, manyColours);
        QFETCH(QString, how);
        QFETCH(QStringList, textsTold);
        RichTextBox editor;
        int from = 0;
        if (manyColours) {
            from = 300;
            colourEveryCharacter(editor, from);
            QCOMPARE(noticesAskedFor(editor) & kAfterInsert, kAfterInsert);
            editor.setSelText(QStringLiteral("abcd"));
        } else {
            editor.setPlainContent(QStringLiteral("abcd"));
            editor.setSelStart(4);
        }
        QStringList told;
        connect(&editor, &RichTextBox::edited, this, [&] { told << editor.Text().mid(from); });
        edit(editor, from, how);
        QCOMPARE(told, textsTold);
    }
};

QTEST_MAIN(TestChangeNotices)
#include "tst_changenotices.moc"
