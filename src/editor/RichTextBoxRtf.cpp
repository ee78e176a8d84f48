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
    const auto at = [&](int pos) {
        return static_cast<unsigned char>(e.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, pos));
    };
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

// Everything between its making and its end is one step to undo.
class UndoStep
{
public:
    explicit UndoStep(QsciScintillaBase &e)
        : m_editor(e)
    {
        m_editor.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    }
    ~UndoStep() { m_editor.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION); }
    UndoStep(const UndoStep &) = delete;
    UndoStep &operator=(const UndoStep &) = delete;

private:
    QsciScintillaBase &m_editor;
};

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

// Every line break, a lone CR or LF included, becomes the document's CR LF; the spans
// move with the text.
StyledText withCrLf(const StyledText &content)
{
    const QString &text = content.text;
    bool lone = false;
    for (qsizetype k = 0; k < text.size() && !lone; ++k) {
        const char16_t c = text[k].unicode();
        lone = (c == u'\n' && (k == 0 || text[k - 1] != u'\r')) ||
               (c == u'\r' && (k + 1 == text.size() || text[k + 1] != u'\n'));
    }
    if (!lone)
        return content;
    StyledText out;
    out.formats = content.formats;
    out.text.reserve(text.size() + text.size() / 8 + 2);
    size_t span = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        while (span < content.spans.size() && content.spans[span].start <= k)
            out.spans.push_back(StyledSpan{out.text.size(), content.spans[span++].format});
        const char16_t c = text[k].unicode();
        if (c == u'\r' || c == u'\n') {
            out.text += QLatin1String("\r\n");
            if (c == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n')
                ++k;
        } else {
            out.text += text[k];
        }
    }
    return out;
}

} // namespace

StyledText RichTextBox::styledText(int from, int to) const
{
    const int start = m_positions.toByte(from);
    StyledText out = styledBytes(start, std::max(start, m_positions.toByte(to)));
    out.formats = QList<CharFormat>(m_styles.formats().begin(),
                                    m_styles.formats().end()); // a look per style number
    return out;
}

StyledText RichTextBox::styledBytes(int start, int end) const
{
    StyledText out;
    if (end <= start)
        return out;
    m_gate.settle(start, end);
    out.text = decode(sci::rangePointer(*this, start, end - start), end - start);

    // A character's look is that of its first byte; positions count UTF-16 code units.
    qsizetype units = 0;
    int last = -1;
    m_gate.forEachStyledPiece(start, end, [&](const sci::StyledPiece &piece) {
        for (int i = 0; i < piece.n; ++i) {
            const unsigned char byte = piece.byte(i);
            if ((byte & 0xC0) == 0x80)
                continue;
            const int style = piece.style(i);
            if (style != last) {
                out.spans.push_back(StyledSpan{units, style});
                last = style;
            }
            units += byte >= 0xF0 ? 2 : 1;
        }
    });
    // Should the bytes not be the UTF-8 they are meant to be, keep every span inside the text.
    while (!out.spans.empty() && out.spans.back().start >= out.text.size())
        out.spans.pop_back();
    return out;
}

void RichTextBox::insertStyledText(const StyledText &content)
{
    std::vector<int> styleOf(size_t(content.formats.size()), -1);
    QByteArray bytes;
    std::vector<char> styles;
    encodeStyled(content, styleOf, &bytes, &styles);
    replaceSelectionStyled(bytes, styles);
}

void RichTextBox::encodeStyled(const StyledText &original, std::vector<int> &styleOf,
                               QByteArray *bytes, std::vector<char> *styles)
{
    const StyledText content = withCrLf(original);
    *bytes = encode(content.text);
    // Each byte takes the style of the span its character falls in, counted in UTF-16
    // code units: one for each lead byte, two for a character beyond 16 bits.
    styles->resize(size_t(bytes->size()));
    // The styles of all the looks the spans use, handed out together so that, should the
    // styles run short, the looks are merged without losing a colour.
    styleOf.resize(size_t(content.formats.size()), -1);
    {
        std::vector<bool> wanted(size_t(content.formats.size()), false);
        for (const StyledSpan &s : content.spans)
            wanted[size_t(s.format)] = styleOf[size_t(s.format)] < 0;
        QList<CharFormat> looks;
        for (size_t f = 0; f < wanted.size(); ++f)
            if (wanted[f])
                looks.append(content.formats[qsizetype(f)]);
        if (!looks.isEmpty()) {
            const std::vector<int> given = m_styles.stylesFor(looks);
            for (size_t f = 0, k = 0; f < wanted.size(); ++f)
                if (wanted[f])
                    styleOf[f] = given[k++];
        }
    }
    size_t span = 0;
    qsizetype units = 0;
    char style = 0;
    const qsizetype n = bytes->size();
    const char *in = bytes->constData();
    char *out = styles->data();
    for (qsizetype i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        if ((byte & 0xC0) != 0x80) {
            while (span < content.spans.size() && content.spans[span].start <= units) {
                style = char(styleOf[size_t(content.spans[span].format)]);
                ++span;
            }
            units += byte >= 0xF0 ? 2 : 1;
        }
        out[i] = style;
    }
}

QString RichTextBox::SelRTF() const
{
    return QString::fromLatin1(SelRTFBytes());
}

QByteArray RichTextBox::SelRTFBytes(const Progress &progress) const
{
    const int from = SelStart();
    const int start = m_positions.toByte(from);
    const int end = std::max(start, m_positions.toByte(from + SelLength()));
    const qint64 total = end - start;
    const quint64 changes = m_changes;
    const QList<CharFormat> formats(m_styles.formats().begin(), m_styles.formats().end());
    RtfWriter writer(formats, formatAt(from), qsizetype(end - start) * 3);
    for (int a = start; a < end;) {
        const int b = pieceEnd(*this, a, end);
        const StyledText piece = styledBytes(a, b);
        for (size_t i = 0; i < piece.spans.size(); ++i) {
            const qsizetype at = piece.spans[i].start;
            writer.append(QStringView(piece.text).mid(at, piece.spanEnd(i) - at),
                          piece.spans[i].format);
        }
        a = b;
        if (progress)
            progress(a - start, total);
        if (m_changes != changes)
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
    insertStyledText(RtfReader::read(QStringView(markup), base));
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
    if (SendScintilla(SCI_GETREADONLY))
        return;
    CharFormat base = formatAt(SelStart());
    base.colour = SelColor();

    const UndoStep step(*this);
    SendScintilla(SCI_TARGETFROMSELECTION);
    int at = int(SendScintilla(SCI_GETTARGETSTART));
    SendScintilla(SCI_REPLACETARGET, 0UL, "");

    std::vector<int> styleOf;
    QByteArray bytes, batch;
    std::vector<char> styles, batchStyles;
    bool sized = false;
    const auto insertBatch = [&] {
        m_bulk = true;
        sci::insertAt(*this, at, batch.constData(), int(batch.size()));
        m_bulk = false;
        sci::setStyles(*this, at, batchStyles.data(), int(batchStyles.size()));
        at += int(batch.size());
        batch.resize(0);
        batchStyles.clear();
    };
    bool changed = false;
    RtfReader::read(QByteArrayView(text), base, kPasteUnits,
                    [&](const StyledText &piece, qsizetype consumed) {
                        encodeStyled(piece, styleOf, &bytes, &styles);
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
                        const quint64 changes = m_changes;
                        if (progress)
                            progress(consumed, text.size());
                        changed = m_changes != changes;
                        return !changed;
                    });
    // After a change from outside, the place the text was going to is not known.
    if (!changed && !batch.isEmpty())
        insertBatch();
    m_gate.clearPending();
    sci::setSelection(*this, at, at);
}

void RichTextBox::insertPlainInPieces(const QByteArray &text, const Progress &progress)
{
    if (SendScintilla(SCI_GETREADONLY))
        return;
    const UndoStep step(*this);
    SendScintilla(SCI_TARGETFROMSELECTION);
    int at = int(SendScintilla(SCI_GETTARGETSTART));
    SendScintilla(SCI_REPLACETARGET, 0UL, "");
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
        const quint64 changes = m_changes;
        if (progress)
            progress(done, total);
        if (m_changes != changes)
            break;
    }
    sci::setSelection(*this, at, at);
}

bool RichTextBox::loadRtf(const QByteArray &bytes)
{
    if (!RtfReader::isRtf(QByteArrayView(bytes)))
        return false;
    const StyledText content = RtfReader::read(QByteArrayView(bytes), m_styles.format(0));
    // What was read is characters, so the document is saved as UTF-8 from now on.
    m_encoding = TextEncoding::Utf8;
    m_notText = false;
    m_lineBreaksChange = false;
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(SCI_CLEARALL);
    m_gate.clear();
    insertStyledText(content);
    finishLoad();
    return true;
}
