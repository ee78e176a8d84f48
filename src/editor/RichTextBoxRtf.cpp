// SPDX-License-Identifier: GPL-3.0-or-later
// The rich-text side of the editor: markup in and out as styled text. A coloured script
// changes style every few characters, so both directions work on whole ranges of text and
// style bytes and never make an editor call per character or per stretch.
#include "editor/RichTextBox.h"

#include "editor/MarkupPaste.h"
#include "editor/PlainPaste.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/StyledText.h"
#include "text/LineBreaks.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>

namespace {

// Plain text or markup larger than this goes in a piece at a time.
constexpr qsizetype kInsertBytes = 4 << 20;

// UTF-8 that decoding and encoding again gives back byte for byte, so its bytes can go
// into the document as they are: well formed, and no byte order mark at the start.
bool isPlainUtf8(const QByteArray &bytes)
{
    return !bytes.startsWith("\xEF\xBB\xBF") && bytes.isValidUtf8();
}

} // namespace

QString RichTextBox::SelRTF() const
{
    return QString::fromLatin1(SelRTFBytes());
}

QByteArray RichTextBox::SelRTFBytes() const
{
    // Reading the selection writes its waiting styles, which is nothing the face shows.
    const std::unique_ptr<SelectionMarkup> copy = const_cast<RichTextBox *>(this)->copyInPieces();
    while (copy->step()) {
    }
    return copy->markup();
}

std::unique_ptr<SelectionMarkup> RichTextBox::copyInPieces()
{
    const PositionMap &positions = m_document->positions();
    const int from = SelStart();
    const int start = positions.toByte(from);
    return std::make_unique<SelectionMarkup>(*this, *m_document, start,
                                             positions.toByte(from + SelLength()));
}

void RichTextBox::setSelRTF(const QString &markup)
{
    if (!RtfReader::isRtf(QStringView(markup))) {
        setSelText(markup);
        return;
    }
    // The document's default colour is the colour at the insertion point.
    CharFormat base = formatAt(SelStart());
    base.colour = SelColor();
    m_document->replaceSelection(RtfReader::read(QStringView(markup), base));
}

void RichTextBox::setSelRTFBytes(const QByteArray &text)
{
    const std::unique_ptr<PieceWork> paste = pasteInPieces(text);
    while (paste->step()) {
    }
}

std::unique_ptr<PieceWork> RichTextBox::pasteInPieces(const QByteArray &text)
{
    // Plain text, and markup with characters beyond ASCII outside escapes (they are taken
    // as they are, not through a code page), go the way of characters.
    if (!RtfReader::isRtf(QByteArrayView(text))) {
        if (text.size() > kInsertBytes && isPlainUtf8(text))
            return std::make_unique<PlainPaste>(*this, text);
        return std::make_unique<WorkInOnePiece>([this, text] { setSelText(QString::fromUtf8(text)); });
    }
    if (!isAscii(text.constData(), size_t(text.size())))
        return std::make_unique<WorkInOnePiece>([this, text] { setSelRTF(QString::fromUtf8(text)); });
    if (sci::isReadOnly(*this))
        return std::make_unique<WorkInOnePiece>([] {});
    CharFormat base = formatAt(SelStart());
    base.colour = SelColor();
    // Markup that is read in less time than a piece takes goes in at once.
    if (text.size() <= kInsertBytes)
        return std::make_unique<WorkInOnePiece>([this, text, base] {
            m_document->replaceSelection(RtfReader::read(QByteArrayView(text), base));
        });
    return std::make_unique<MarkupPaste>(*this, *m_document, text, base);
}
