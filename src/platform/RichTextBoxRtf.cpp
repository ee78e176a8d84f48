// SPDX-License-Identifier: GPL-3.0-or-later
// The rich-text side of the editor: markup in and out through runs of formatted text.
#include "platform/RichTextBox.h"

#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"

QString RichTextBox::SelRTF() const
{
    const int start = SelStart();
    const int end = start + SelLength();
    return QString::fromLatin1(RtfWriter::write(runs(start, end), formatAt(start)));
}

void RichTextBox::setSelRTF(const QString &markup)
{
    if (!RtfReader::isRtf(markup)) {
        setSelText(markup);
        return;
    }
    // The document's default colour is the colour at the insertion point.
    CharFormat base = formatAt(SelStart());
    base.colour = SelColor();
    insertRuns(RtfReader::read(QStringView(markup), base));
}

bool RichTextBox::loadRtf(const QByteArray &bytes)
{
    if (!RtfReader::isRtf(bytes))
        return false;
    const FormatRuns content = RtfReader::read(QByteArrayView(bytes), m_formats[0]);
    // What was read is characters, so the document holds them as UTF-8 from now on.
    m_eightBit = false;
    setUtf8(true);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(SCI_CLEARALL);
    insertRuns(content);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    SendScintilla(SCI_GOTOPOS, 0);
    SendScintilla(SCI_SETSAVEPOINT);
    m_pendingStyle = -1;
    return true;
}
