// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeerEditors.h"

#include "Stats.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <map>

namespace {

// Times one Qt text component opening a script: it reads the file, loads it as plain text, then
// colours it run by run through a cursor. The two public functions differ only in the editor type
// they pass. The widget is never shown, so painting it is not part of the time.
template <typename Editor>
double timeOpen(const QString &path, const std::array<ColourValue, 256> &colourOfByte)
{
    Editor editor;
    QFont font(QStringLiteral("Courier New"), 12);
    font.setBold(true);
    editor.setFont(font);
    editor.resize(1000, 700);
    std::map<ColourValue, QTextCharFormat> formats;
    // Bytes of equal colour share one format. The map is filled before the clock starts.
    for (ColourValue c : colourOfByte)
        formats[c].setForeground(QColor(redOf(c), greenOf(c), blueOf(c)));

    const double start = now();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    // These components keep paragraphs, not CR LF: one separator stands for each line end.
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextDocument *document = editor.document();
    document->setUndoRedoEnabled(false);
    editor.setPlainText(text);

    QTextCursor cursor(document);
    cursor.beginEditBlock();
    const qsizetype n = text.size();
    auto colourAt = [&](qsizetype i) {
        const char16_t c = text.at(i).unicode();
        // Both halves of a surrogate pair take this class, so no run splits a pair.
        return colourOfByte[c < 256 ? c : 0x80]; // past 255: the last class, as a UTF-8 lead byte
    };
    // Runs are half-open: colours A A B give [0, 2) and [2, 3). Empty text skips the loop.
    for (qsizetype from = 0; from < n;) {
        const ColourValue colour = colourAt(from);
        qsizetype to = from + 1;
        while (to < n && colourAt(to) == colour)
            ++to;
        // With one character for each line end, an index into text is also a document position.
        cursor.setPosition(int(from));
        cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        cursor.setCharFormat(formats[colour]);
        from = to;
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
    return now() - start;
}

} // namespace

double timeQTextEditOpen(const QString &path, const std::array<ColourValue, 256> &colourOfByte)
{
    return timeOpen<QTextEdit>(path, colourOfByte);
}

double timeQPlainTextEditOpen(const QString &path, const std::array<ColourValue, 256> &colourOfByte)
{
    return timeOpen<QPlainTextEdit>(path, colourOfByte);
}
