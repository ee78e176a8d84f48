// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-level round trips the way a user makes them: File > Open, a few keys, File > Save,
// then the bytes on disk. The first key after Open lands after the last character, a line
// break is never split, a byte order mark stays outside the text, UTF-16 comes back in
// UTF-16, and a Windows-1252 file that cannot hold a typed character is saved as UTF-8
// only when the user says so.
#include "EditorTestFiles.h"
#include "Fakes.h"

#include "documents/FileCommands.h"
#include "editor/RichTextBox.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using testfiles::contentOf;
using testfiles::writeFile;

// One step of what the user does: a key by name, "@n" to put the insertion point at
// position n from outside (as a command would), or else text typed as it stands.
void perform(RichTextBox &editor, const QString &step)
{
    // Names are looked up here before anything else, so a step that spells one of them exactly
    // presses that key and can never be typed as text.
    static const QList<QPair<QString, QPair<Qt::Key, Qt::KeyboardModifiers>>> keys{
        {"<Ctrl+Home>", {Qt::Key_Home, Qt::ControlModifier}},
        {"<Ctrl+End>", {Qt::Key_End, Qt::ControlModifier}},
        {"<Delete>", {Qt::Key_Delete, Qt::NoModifier}},
        {"<Backspace>", {Qt::Key_Backspace, Qt::NoModifier}},
        {"<Enter>", {Qt::Key_Return, Qt::NoModifier}},
        {"<Left>", {Qt::Key_Left, Qt::NoModifier}},
        {"<Shift+Right>", {Qt::Key_Right, Qt::ShiftModifier}},
    };
    // The match is on the whole step and is case-sensitive. A misspelled name such as "<Del>"
    // raises no error: it falls through to the end and is typed into the editor character by
    // character.
    for (const auto &key : keys) {
        if (key.first == step) {
            QTest::keyClick(&editor, key.second.first, key.second.second);
            return;
        }
    }
    if (step.startsWith(QLatin1Char('@'))) {
        // "@7" gives mid(1) = "7" and so position 7. Since toInt yields 0 when the rest is not a
        // number, a bad position silently becomes the start of the text, and no step can type text
        // that begins with '@'.
        editor.setSelStart(step.mid(1).toInt());
        return;
    }
    // Keys that carry their text, as a keyboard layout with such letters sends them.
    for (const QChar c : step)
        QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Builds the expected or input bytes of a UTF-16 file, mark included. The text ends at its first
// zero unit, so it cannot hold a NUL character; callers that want no mark cut it off with mid(2).
QByteArray utf16(const char16_t *text, bool bigEndian)
{
    QByteArray out(bigEndian ? "\xfe\xff" : "\xff\xfe");
    for (const char16_t *p = text; *p; ++p) {
        // Works on 16-bit units, not characters, so surrogates pass through unchecked, paired or
        // alone. For 'a' (0x0061) hi is 00 and lo is 61, which gives 61 00 in little endian and 00
        // 61 in big endian.
        const char hi = char(*p >> 8), lo = char(*p & 0xff);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

} // namespace

// Qt Test runs each test slot once for every row of the slot with the same name plus "_data", so
// the two names must stay in step.
class TestRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void openTypeSave_data();
    void openTypeSave();
    void notTextIsNoted_data();
    void notTextIsNoted();
};

void TestRoundTrip::openTypeSave_data()
{
    // The rows below stream their values in the order of these columns, and QFETCH later asks for
    // them by the same names and types.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("answers"); // to the question about saving as UTF-8
    QTest::addColumn<bool>("saveAsNewName");
    QTest::addColumn<QByteArray>("expected");

    // Positions count CR and LF separately: "x = 1;" fills 0 to 5, CR is at 6 and LF at 7.
    // Position 7 therefore lies inside the first pair, and the text ends at 14.
    const QByteArray crlf("x = 1;\r\nend;\r\n");
    QTest::newRow("CR LF at the end, X") << crlf << QStringList{"X"} << QList<bool>{} << false
                                         << QByteArray("x = 1;\r\nend;\r\nX");
    // Nothing follows the insertion point after opening, so Delete must leave the bytes alone.
    QTest::newRow("CR LF at the end, Delete") << crlf << QStringList{"<Delete>"} << QList<bool>{} << false << crlf;
    QTest::newRow("CR LF at the end, Backspace")
        << crlf << QStringList{"<Backspace>"} << QList<bool>{} << false << QByteArray("x = 1;\r\nend;");
    QTest::newRow("CR LF at the end, Enter")
        << crlf << QStringList{"<Enter>"} << QList<bool>{} << false << QByteArray("x = 1;\r\nend;\r\n\r\n");
    QTest::newRow("CR LF at the end, Left then X")
        << crlf << QStringList{"<Left>", "X"} << QList<bool>{} << false << QByteArray("x = 1;\r\nend;X\r\n");
    // Left steps over the whole final pair, Shift+Right selects both of its characters, and X
    // replaces them. A lone CR or LF left behind would show up in the expected bytes.
    QTest::newRow("CR LF at the end, Left, Shift+Right, X (the pair is one character)")
        << crlf << QStringList{"<Left>", "<Shift+Right>", "X"} << QList<bool>{} << false
        << QByteArray("x = 1;\r\nend;X");
    // The insertion point is expected to move forward out of the pair, from 7 to 8, so X lands in
    // front of "end".
    QTest::newRow("position put between CR and LF, X")
        << crlf << QStringList{"@7", "X"} << QList<bool>{} << false << QByteArray("x = 1;\r\nXend;\r\n");
    // From the same place Backspace takes the whole break before "end", joining the two lines.
    QTest::newRow("position put between CR and LF, Backspace")
        << crlf << QStringList{"@7", "<Backspace>"} << QList<bool>{} << false << QByteArray("x = 1;end;\r\n");
    QTest::newRow("no final line break, X")
        << QByteArray("b = 2;") << QStringList{"X"} << QList<bool>{} << false << QByteArray("b = 2;X");
    QTest::newRow("no final line break, Backspace")
        << QByteArray("b = 2;") << QStringList{"<Backspace>"} << QList<bool>{} << false << QByteArray("b = 2");
    // Breaks of one character come back as CR LF, also those the user never touched.
    QTest::newRow("LF line breaks, X") << QByteArray("a;\nb;\n") << QStringList{"X"} << QList<bool>{} << false
                                       << QByteArray("a;\r\nb;\r\nX");
    QTest::newRow("CR line breaks, Enter") << QByteArray("a;\rb;\r") << QStringList{"<Enter>"} << QList<bool>{}
                                           << false << QByteArray("a;\r\nb;\r\n\r\n");

    const QByteArray bom("\xef\xbb\xbf");
    QTest::newRow("UTF-8 mark, Ctrl+Home, X")
        << bom + "x;\r\n" << QStringList{"<Ctrl+Home>", "X"} << QList<bool>{} << false << bom + "Xx;\r\n";
    QTest::newRow("UTF-8 mark, Ctrl+Home, Delete")
        << bom + "x;\r\n" << QStringList{"<Ctrl+Home>", "<Delete>"} << QList<bool>{} << false << bom + ";\r\n";
    QTest::newRow("UTF-8 mark, Ctrl+Home, Backspace")
        << bom + "x;\r\n" << QStringList{"<Ctrl+Home>", "<Backspace>"} << QList<bool>{} << false << bom + "x;\r\n";
    // Plain ASCII bytes fit both encodings. The expected C3 A9, with no answer queued, shows that
    // such a file is saved as UTF-8 without a question.
    QTest::newRow("UTF-8 without a mark, \u00e9 typed")
        << QByteArray("caf") << QStringList{"\u00e9"} << QList<bool>{} << false << QByteArray("caf\xc3\xa9");

    QTest::newRow("UTF-16 LE, X") << utf16(u"a;\r\n", false) << QStringList{"X"} << QList<bool>{} << false
                                  << utf16(u"a;\r\nX", false);
    QTest::newRow("UTF-16 LE, Backspace") << utf16(u"a;\r\n", false) << QStringList{"<Backspace>"}
                                          << QList<bool>{} << false << utf16(u"a;", false);
    QTest::newRow("UTF-16 BE, Enter") << utf16(u"a;\r\n", true) << QStringList{"<Enter>"} << QList<bool>{} << false
                                      << utf16(u"a;\r\n\r\n", true);
    // U+1F600 takes two units, D83D DE00, which must survive while the LF after it grows into CR
    // LF. The typed letter needs no question, as UTF-16 can hold it.
    QTest::newRow("UTF-16 LE with LF and a pair beyond 16 bits, \u03a9")
        << utf16(u"\U0001F600;\n\u00e9", false) << QStringList{"\u03a9"} << QList<bool>{} << false
        << utf16(u"\U0001F600;\r\n\u00e9\u03a9", false);
    QTest::newRow("UTF-16 BE, Ctrl+Home, Delete") << utf16(u"ab", true) << QStringList{"<Ctrl+Home>", "<Delete>"}
                                                  << QList<bool>{} << false << utf16(u"b", true);

    const QByteArray cp1252("caf\xe9 \x80;\r\n");
    QTest::newRow("Windows-1252, \u00e9 typed") << cp1252 << QStringList{"\u00e9"} << QList<bool>{} << false
                                                << cp1252 + "\xe9";
    QTest::newRow("Windows-1252, \u03a9 typed, No to UTF-8")
        << cp1252 << QStringList{"\u03a9"} << QList<bool>{false} << false << cp1252;
    QTest::newRow("Windows-1252, \u03a9 typed, Yes to UTF-8")
        << cp1252 << QStringList{"\u03a9"} << QList<bool>{true} << false
        << QByteArray("caf\xc3\xa9 \xe2\x82\xac;\r\n\xce\xa9");
    QTest::newRow("Windows-1252, \u03a9 typed, Save As a new name, Yes to UTF-8")
        << cp1252 << QStringList{"\u03a9"} << QList<bool>{true} << true
        << QByteArray("caf\xc3\xa9 \xe2\x82\xac;\r\n\xce\xa9");
    // The marker is what contentOf is expected to return for a file that does not exist: after No,
    // the new name must not have been created.
    QTest::newRow("Windows-1252, \u03a9 typed, Save As a new name, No")
        << cp1252 << QStringList{"\u03a9"} << QList<bool>{false} << true << QByteArray("<missing>");
}

void TestRoundTrip::openTypeSave()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, saveAsNewName);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.cs"));
    const QString other = dir.filePath(QStringLiteral("new name.cs"));
    QVERIFY(writeFile(path, file));

    // A new host for each row keeps the recorded questions and messages from running over into the
    // next.
    FakeDocumentHost host;
    frmDocument *document = host.open(path);
    QVERIFY(document);
    QCOMPARE(document->caption(), path);
    // Shown and drawn, as on the desktop.
    document->show();
    QVERIFY(QTest::qWaitForWindowExposed(document));
    RichTextBox &editor = *document->rtfText();
    editor.setFocus();
    for (const QString &step : steps)
        perform(editor, step);

    // The answers must be queued before the save, because the question is asked and answered while
    // the command runs.
    host.messages.answers = answers;
    const QString target = saveAsNewName ? other : path;
    if (saveAsNewName) {
        host.dialog.answers << other;
        FileCommands::SaveAs(host);
    } else {
        FileCommands::Save(host);
    }
    QCOMPARE(contentOf(target), expected);
    // Save As must leave the file that was opened untouched, whichever answer was given.
    if (saveAsNewName)
        QCOMPARE(contentOf(path), file);
    QVERIFY2(host.messages.texts.isEmpty(), qPrintable(host.messages.texts.join('\n')));
    // The question comes exactly when asked for, and names the file being written.
    QCOMPARE(host.messages.questions.size(), answers.size());
    for (const QString &question : host.messages.questions) {
        QVERIFY2(question.contains(QLatin1Char('"') + target + QLatin1Char('"')) &&
                     question.contains(QStringLiteral("Windows-1252")) && question.contains(QStringLiteral("UTF-8")) &&
                     question.contains(QStringLiteral("\u03a9")),
                 qPrintable(question));
        QCOMPARE(host.messages.questionTitles.first(), QStringLiteral("Tintpad"));
    }
    // The caption moves to a new name only once the file holds the text.
    const bool written = expected != QByteArray("<missing>");
    QCOMPARE(document->caption(), saveAsNewName && written ? other : path);

    // What was saved opens again with the same bytes.
    if (written) {
        // A separate editor reads the file afresh, so the comparison rests on the bytes on disk
        // and not on state kept in the open document.
        RichTextBox again;
        QString error;
        QVERIFY2(again.LoadFile(target, &error), qPrintable(error));
        QCOMPARE(testfiles::savedBytes(again), expected);
    }
}

void TestRoundTrip::notTextIsNoted_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("noted");
    QTest::newRow("UTF-8 text") << QByteArray("a = 1;\r\n") << false;
    QTest::newRow("Windows-1252 text") << QByteArray("caf\xe9;\r\n") << false;
    QTest::newRow("UTF-16 text, its NULs included") << utf16(u"a;\r\n", false) << false;
    // The length is given because the constructor would otherwise stop at the first NUL and keep
    // only "a". The bare LF matters as well: it is what a save would change.
    QTest::newRow("NUL bytes") << QByteArray("a\0b\nc", 5) << true;
    QTest::newRow("a byte Windows-1252 leaves undefined") << QByteArray("\xff\x81\n") << true;
    // The literal is split so that the 'a' is not taken as a further digit of the escape \xfe.
    // After the mark come 61 00 and a single 0A, half a unit.
    QTest::newRow("UTF-16 mark, odd length") << QByteArray("\xff\xfe"
                                                           "a\0\n",
                                                           5)
                                             << true;
    // Nothing that Save would change: no note, and Save asks nothing.
    QTest::newRow("NUL bytes, line breaks all CR LF") << QByteArray("a\0b\r\nc", 6) << false;
    // The cast to unsigned char keeps the row name at two digits; where char is signed, 0x81 would
    // otherwise be printed as ffffff81.
    for (const char undefined : {'\x81', '\x8d', '\x8f', '\x90', '\x9d'})
        QTest::addRow("Windows-1252 with 0x%02x, line breaks all CR LF",
                      static_cast<unsigned char>(undefined))
            << QByteArray("caf\xe9 = ") + undefined + ";\r\nx;" << false;
    QTest::newRow("UTF-16 with a lone surrogate") << utf16(u"a\xd800;\r\n", false) << false;
    // Without the mark the bytes are 3B 00 0D 00 0A 00. Read one by one, CR and LF would not be
    // neighbours and would count as separate breaks, so the row passes only if the pair is still
    // recognised.
    QTest::newRow("UTF-16 without a mark") << utf16(u";\r\n", false).mid(2) << false;
    QTest::newRow("UTF-16 BE without a mark, a lone low surrogate")
        << utf16(u"x = \xdc00;\r\n", true).mid(2) << false;
}

void TestRoundTrip::notTextIsNoted()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, noted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.cs"));
    QVERIFY(writeFile(path, file));
    FakeDocumentHost host;
    frmDocument *document = host.open(path);
    QCOMPARE(document->statusNote(), noted ? FileCommands::NotTextNote : QString());
    if (!noted) {
        // What opens without a note comes back byte for byte, without a question.
        FileCommands::Save(host);
        QCOMPARE(host.messages.questions, QStringList());
        QVERIFY2(host.messages.texts.isEmpty(), qPrintable(host.messages.texts.join('\n')));
        QCOMPARE(contentOf(path), file);
        return;
    }
    // A plain Save asks first; No leaves the file as it was.
    FileCommands::Save(host);
    // No answer has been queued yet, and the test relies on the fake host taking that as No.
    QCOMPARE(host.messages.questions.size(), 1);
    QVERIFY(host.messages.questions.first().contains(path));
    QVERIFY(host.messages.questions.first().contains(QStringLiteral("CR LF")));
    QCOMPARE(contentOf(path), file);
    // The note stays after No, since the file still holds what it warned about.
    QCOMPARE(document->statusNote(), FileCommands::NotTextNote);
    // Yes: the line breaks are what the note said they would be, and it goes.
    host.messages.answers << true;
    FileCommands::Save(host);
    // The list of questions keeps growing over both saves, so two means one for each.
    QCOMPARE(host.messages.questions.size(), 2);
    QVERIFY2(host.messages.texts.isEmpty(), qPrintable(host.messages.texts.join('\n')));
    QCOMPARE(document->statusNote(), QString());
    // Once the CR LF pairs are taken out, any LF that remains was a bare one. The first noted row,
    // for instance, must now hold a, NUL, b, CR, LF, c.
    QVERIFY(!contentOf(path).replace("\r\n", "").contains('\n'));
}

// Supplies main with the application object that widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
