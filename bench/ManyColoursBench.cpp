// SPDX-License-Identifier: GPL-3.0-or-later
// Rich text of more colours than there are styles, pasted into and copied from a shown
// document: a huge text of 600 colours, letter by letter, against the same text in 16
// colours (all with styles of their own). Times Paste and Copy of the whole text and the
// time until the event loop is idle after the paste. A measurement, not a test.
//   tintpad_bench_manycolours [letters in millions] (default 10)
#include "BenchCases.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "richtext/RtfWriter.h"
#include "richtext/StyledText.h"
#include "services/QtShellServices.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray markup(int colours, qsizetype letters)
{
    StyledText text;
    for (int i = 0; i < colours; ++i) {
        CharFormat f;
        f.font = QStringLiteral("Courier New");
        f.pointSize = 10;
        f.colour = ColourValue((quint32(i) * 0x9E3779u) & 0xffffffu);
        text.formats.append(f);
    }
    text.text.reserve(letters + letters / 60 * 2);
    for (qsizetype i = 0; i < letters; ++i) {
        text.spans.push_back(StyledSpan{text.text.size(), int(i % colours)});
        text.text += QChar(u'a' + int(i % 26));
        if (i % 60 == 59)
            text.text += QStringLiteral("\r\n");
    }
    return RtfWriter::write(text);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const qsizetype letters = qsizetype(argc > 1 ? std::max(1, atoi(argv[1])) : 10) * 1000 * 1000;
    loadColourTable();
    frmMain frame(qtShellServices);
    if (!showWindow(frame, 900, 700))
        return 1;
    for (const int colours : {16, 600}) {
        const QByteArray rtf = markup(colours, letters);
        frmDocument *document = frame.CreateDocumentWindow();
        RichTextBox &editor = *document->rtfText();
        settle();
        QElapsedTimer clock;
        clock.start();
        editor.setSelRTFBytes(rtf);
        const qint64 paste = clock.elapsed();
        settle();
        const qint64 idle = clock.elapsed();
        editor.setSelStart(0);
        editor.setSelLength(int(editor.Text().size()));
        clock.restart();
        const QByteArray copied = editor.SelRTFBytes();
        const qint64 copy = clock.elapsed();
        std::printf(
            "%3d colours, %lld letters (%.0f MB of markup): paste %lld ms, idle after %lld ms, "
            "copy %lld ms (%.0f MB)\n",
            colours, (long long)letters, double(rtf.size()) / 1e6, (long long)paste,
            (long long)idle, (long long)copy, double(copied.size()) / 1e6);
        frame.mdiArea()->closeAllSubWindows();
        settle();
    }
    return 0;
}
