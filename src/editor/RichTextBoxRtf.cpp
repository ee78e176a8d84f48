// SPDX-License-Identifier: GPL-3.0-or-later
// The rich-text side of the editor: markup in and out as styled text. A coloured script
// changes style every few characters, so both directions work on whole ranges of text and
// style bytes and never make an editor call per character or per stretch.
#include "editor/RichTextBox.h"

#include "editor/EditorView.h"
#include "editor/ScintillaCalls.h"

#include "editor/EditorSizes.h"
#include "editor/MarkupPaste.h"
#include "editor/PlainPaste.h"
#include "editor/SelectionMarkup.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/StyledText.h"
#include "text/LineBreaks.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>

namespace {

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
    std::shared_ptr<SelectionSnapshot> copy = const_cast<RichTextBox *>(this)->copyInPieces(
        SelectionSnapshot::Bytes::AsTheyAre);
    while (copy->step()) {
    }
    return SelectionMarkup(std::move(copy)).finish();
}

std::unique_ptr<SelectionSnapshot> RichTextBox::copyInPieces(SelectionSnapshot::Bytes bytes)
{
    const PositionMap &positions = m_document->positions();
    const int from = SelStart();
    const int start = positions.toByte(from);
    return std::make_unique<SelectionSnapshot>(*m_view, *m_document, start,
                                               positions.toByte(from + SelLength()), bytes);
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
        if (text.size() > sizes::kPiece && isPlainUtf8(text))
            return std::make_unique<PlainPaste>(*m_view, text);
        return std::make_unique<WorkInOnePiece>([this, text] { setSelText(QString::fromUtf8(text)); });
    }
    if (!isAscii(text.constData(), size_t(text.size())))
        return std::make_unique<WorkInOnePiece>([this, text] { setSelRTF(QString::fromUtf8(text)); });
    if (sci::isReadOnly(*m_view))
        return std::make_unique<WorkInOnePiece>([] {});
    CharFormat base = formatAt(SelStart());
    base.colour = SelColor();
    // Markup that is read in less time than a piece takes goes in at once.
    if (text.size() <= sizes::kPiece)
        return std::make_unique<WorkInOnePiece>([this, text, base] {
            m_document->replaceSelection(RtfReader::read(QByteArrayView(text), base));
        });
    return std::make_unique<MarkupPaste>(*m_view, *m_document, text, base);
}
