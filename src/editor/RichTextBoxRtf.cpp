// SPDX-License-Identifier: GPL-3.0-or-later
// The rich-text side of the editor: markup in and out as styled text. A coloured script
// changes style every few characters, so both directions work on whole ranges of text and
// style bytes and never make an editor call per character or per stretch.
#include "editor/RichTextBox.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/StyledText.h"
#include "text/LineBreaks.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Bytes of the document written as markup at a time, and characters of markup read and
// inserted at a time: large enough that the calls per piece cost nothing, small enough
// that a piece's copies do not count.
constexpr int kCopyPiece = 1 << 20;
constexpr qsizetype kPasteUnits = 1 << 20;
// Bytes inserted into the editor at a time: each insertion is one action that undo takes
// back on its own, at a cost of its own.
constexpr qsizetype kInsertBytes = 4 << 20;

// Where a piece that starts at a and ends near a + kCopyPiece ends: at the start of a
// character, and never inside a line break.
int pieceEnd(const QsciScintillaBase &e, int a, int end)
{
    const int limit = std::min(end, a + kCopyPiece);
    if (limit == end)
        return end;
    const auto at = [&](int pos) { return sci::charAt(e, pos); };
    int b = limit;
    while (b > a && (at(b) & 0xC0) == 0x80)
        --b;
    if (b == a)
        return limit; // not UTF-8: any end will do
    if (at(b) == '\n' && at(b - 1) == '\r')
        ++b;
    return b;
}

// UTF-8 that decoding and encoding again gives back byte for byte, so its bytes can go
// into the document as they are: well formed, and no byte order mark at the start.
bool isPlainUtf8(const QByteArray &bytes)
{
    return !bytes.startsWith("\xEF\xBB\xBF") && bytes.isValidUtf8();
}

bool isAscii(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    quint64 any = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    for (; i < n; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return (any & 0x8080808080808080ULL) == 0;
}

} // namespace

QString RichTextBox::SelRTF() const
{
    return QString::fromLatin1(SelRTFBytes());
}

QByteArray RichTextBox::SelRTFBytes(const Progress &progress) const
{
    const int from = SelStart();
    const PositionMap &positions = m_document.positions();
    const int start = positions.toByte(from);
    const int end = std::max(start, positions.toByte(from + SelLength()));
    const qint64 total = end - start;
    const quint64 changes = m_document.changes();
    const std::vector<CharFormat> &looks = m_document.styles().formats();
    const QList<CharFormat> formats(looks.begin(), looks.end());
    RtfWriter writer(formats, formatAt(from), qsizetype(end - start) * 3);
    for (int a = start; a < end;) {
        const int b = pieceEnd(*this, a, end);
        const StyledText piece = m_document.styledBytes(a, b);
        for (size_t i = 0; i < piece.spans.size(); ++i) {
            const qsizetype at = piece.spans[i].start;
            writer.append(QStringView(piece.text).mid(at, piece.spanEnd(i) - at),
                          piece.spans[i].format);
        }
        a = b;
        if (progress)
            progress(a - start, total);
        if (m_document.changes() != changes)
            return QByteArray();
    }
    return writer.finish();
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
    m_document.replaceSelection(RtfReader::read(QStringView(markup), base));
}

void RichTextBox::setSelRTFBytes(const QByteArray &text, const Progress &progress)
{
    // Plain text, and markup with characters beyond ASCII outside escapes (they are taken
    // as they are, not through a code page), go the way of characters.
    const bool ascii = isAscii(text);
    if (!RtfReader::isRtf(QByteArrayView(text))) {
        if (text.size() > kInsertBytes && isPlainUtf8(text))
            insertPlainInPieces(text, progress);
        else
            setSelText(QString::fromUtf8(text));
        return;
    }
    if (!ascii) {
        setSelRTF(QString::fromUtf8(text));
        return;
    }
    if (sci::isReadOnly(*this))
        return;
    CharFormat base = formatAt(SelStart());
    base.colour = SelColor();

    const sci::UndoStep step(*this);
    int at = sci::replaceSelection(*this, "", 0);

    std::vector<int> styleOf;
    QByteArray bytes, batch;
    std::vector<char> styles, batchStyles;
    bool sized = false;
    const auto insertBatch = [&] {
        m_document.insertStyled(at, batch.constData(), int(batch.size()), batchStyles.data());
        at += int(batch.size());
        batch.resize(0);
        batchStyles.clear();
    };
    bool changed = false;
    RtfReader::read(QByteArrayView(text), base, kPasteUnits,
                    [&](const StyledText &piece, qsizetype consumed) {
                        m_document.encodeStyled(piece, styleOf, &bytes, &styles);
                        if (!sized && consumed > 0) {
                            // Room for the whole text at once, judged by the first piece.
                            sized = true;
                            sci::makeRoomFor(*this, double(bytes.size()) / double(consumed) *
                                                        double(text.size()) * 1.03);
                        }
                        batch.append(bytes);
                        batchStyles.insert(batchStyles.end(), styles.begin(), styles.end());
                        if (batch.size() >= kInsertBytes)
                            insertBatch();
                        const quint64 changes = m_document.changes();
                        if (progress)
                            progress(consumed, text.size());
                        changed = m_document.changes() != changes;
                        return !changed;
                    });
    // After a change from outside, the place the text was going to is not known.
    if (!changed && !batch.isEmpty())
        insertBatch();
    m_document.gate().clearPending();
    sci::setSelection(*this, at, at);
}

void RichTextBox::insertPlainInPieces(const QByteArray &text, const Progress &progress)
{
    if (sci::isReadOnly(*this))
        return;
    const sci::UndoStep step(*this);
    int at = sci::replaceSelection(*this, "", 0);
    // Each piece goes in as typed text does, in the look at the insertion point, which the
    // next piece then finds before it.
    CrLfNormaliser lineBreaks;
    QByteArray piece;
    const qsizetype total = text.size();
    if (progress)
        progress(0, total);
    const char *bytes = text.constData();
    for (qsizetype done = 0; done < total;) {
        qsizetype n = std::min<qsizetype>(kInsertBytes, total - done);
        while (done + n < total && (static_cast<unsigned char>(bytes[done + n]) & 0xC0) == 0x80)
            --n;
        piece.resize(0);
        lineBreaks.feed(bytes + done, n, piece);
        done += n;
        if (done == total)
            lineBreaks.finish(piece);
        if (done == n)
            sci::makeRoomFor(*this, double(piece.size()) / double(n) * double(total) * 1.01);
        sci::insertAt(*this, at, piece.constData(), int(piece.size()));
        at += int(piece.size());
        const quint64 changes = m_document.changes();
        if (progress)
            progress(done, total);
        if (m_document.changes() != changes)
            break;
    }
    sci::setSelection(*this, at, at);
}

bool RichTextBox::loadRtf(const QByteArray &bytes)
{
    if (!RtfReader::isRtf(QByteArrayView(bytes)))
        return false;
    const StyledText content =
        RtfReader::read(QByteArrayView(bytes), m_document.styles().format(0));
    m_document.replaceContent([&] {
        m_document.replaceSelection(content);
        return true;
    });
    // What was read is characters, so the document is saved as UTF-8 from now on.
    m_document.loadedCharacters();
    return true;
}
