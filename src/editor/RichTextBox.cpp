// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/RichTextBox.h"

#include "richtext/StyledText.h"

#include "text/CodePage1252.h"
#include "text/LineBreaks.h"
#include "text/Twips.h"
#include "text/Utf8.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QKeyEvent>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Scintilla's Sci_TextRange, which QScintilla does not publish.
struct TextRange
{
    long cpMin;
    long cpMax;
    char *text;
};

// Styles 32 to 39 are Scintilla's own (default, line numbers, brace highlight, ...).
constexpr int kStyleCount = 256;
bool isUsableStyle(int style) { return style < 32 || style > 39; }

// A large piece keeps the number of editor calls small without a second copy of a huge
// document in memory.
constexpr int kChunk = 1 << 22;

QString formatKey(const CharFormat &f)
{
    return QStringLiteral("%1|%2|%3|%4%5%6")
        .arg(f.colour)
        .arg(f.font)
        .arg(f.pointSize)
        .arg(int(f.bold))
        .arg(int(f.italic))
        .arg(int(f.underline));
}

int colourDistance(ColourValue a, ColourValue b)
{
    const int dr = redOf(a) - redOf(b), dg = greenOf(a) - greenOf(b), db = blueOf(a) - blueOf(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace

RichTextBox::RichTextBox(QWidget *parent)
    : QsciScintilla(parent)
    , m_formats(kStyleCount)
    , m_allocated(kStyleCount, false)
{
    setUtf8(true);
    // Keeps character counts cheap in huge documents (see FastCharacterCount.cpp).
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF32);
    SendScintilla(SCI_SETLEXER, SCLEX_CONTAINER);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_CRLF);
    SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &RichTextBox::onModified);
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, &RichTextBox::onStyleNeeded);

    // It looks like a plain editor: no line-number, symbol or fold margins.
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    SendScintilla(SCI_SETMARGINLEFT, 0, 2);
    setWrapMode(WrapWord);
    // QScintilla asks for a layout cache of the whole document with wrapping on; after a
    // huge script is laid out that held 17 bytes per byte of text, and every edit walked
    // it. The lines on screen are all that need caching.
    SendScintilla(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    setBraceMatching(NoBraceMatch);
    setAutoIndent(false);
    // No annotations are used. Shown (QScintilla's default) with word wrap on, Scintilla
    // lays out every inserted line at once: loading 1 MB took half a second.
    setAnnotationDisplay(AnnotationHidden);

    // The frame's Cut, Copy and Paste are the only clipboard paths.
    for (auto command : {QsciCommand::SelectionCut, QsciCommand::SelectionCopy, QsciCommand::Paste,
                         QsciCommand::LineCut, QsciCommand::LineCopy}) {
        if (QsciCommand *c = standardCommands()->find(command)) {
            c->setKey(0);
            c->setAlternateKey(0);
        }
    }

    // SCI_STYLECLEARALL copies the default style over every other, so it comes first.
    const CharFormat plain;
    applyStyle(STYLE_DEFAULT, plain);
    SendScintilla(SCI_STYLECLEARALL);
    m_allocated[0] = true;
    m_formats[0] = plain;
    m_styleOfKey.insert(formatKey(plain), 0);
    applyStyle(0, plain);
    setBackColor(m_backColour);
}

// ---- text and positions ---------------------------------------------------------------

QString RichTextBox::decode(const char *bytes, int length) const
{
    // A leading U+FEFF (a byte order mark) is a character of the document with a position
    // of its own: fromUtf8 would drop it and shift every position after it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, length));
}

QByteArray RichTextBox::encode(const QString &text) const
{
    return text.toUtf8();
}

bool RichTextBox::fileBytes(QByteArray *bytes, QString *error) const
{
    const int length = int(SendScintilla(SCI_GETLENGTH));
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETCHARACTERPOINTER));
    if (!m_eightBit) {
        *bytes = QByteArray(p, length);
        return true;
    }
    QByteArray out;
    out.reserve(length);
    char32_t unstorable = 0;
    if (!appendUtf8AsCp1252(p, length, out, &unstorable)) {
        // Saving it as UTF-8 instead would change every other character above ASCII.
        *error = QStringLiteral("The text holds characters that the file's encoding, Windows-1252, cannot "
                                "store, such as \"%1\" (U+%2); the file was not changed.")
                     .arg(QString::fromUcs4(&unstorable, 1),
                          QString::number(uint(unstorable), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        return false;
    }
    *bytes = std::move(out);
    return true;
}

QByteArray RichTextBox::rawBytes() const
{
    QByteArray bytes;
    QString unused;
    fileBytes(&bytes, &unused);
    return bytes;
}

QString RichTextBox::Text() const
{
    const int length = int(SendScintilla(SCI_GETLENGTH));
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return decode(p, length);
}

int RichTextBox::textLength() const
{
    const int length = int(SendScintilla(SCI_GETLENGTH));
    if (length == 0)
        return 0;
    // Counted here: Scintilla steps character by character, many times slower on a huge text.
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, 0, long(length)));
    return int(utf16Length(p, size_t(length)));
}

int RichTextBox::toByte(int position) const
{
    const int length = int(SendScintilla(SCI_GETLENGTH));
    if (position <= 0)
        return 0;
    // Counted here rather than by Scintilla, which is many times slower on a huge text.
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, 0, long(length)));
    return int(utf8OffsetOfUtf16(p, size_t(length), size_t(position)));
}

int RichTextBox::toChar(int bytePos) const
{
    if (bytePos <= 0)
        return 0;
    const int length = int(SendScintilla(SCI_GETLENGTH));
    bytePos = std::min(bytePos, length);
    const int seen = std::min(length, bytePos + 4);
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, 0, long(seen)));
    while (bytePos > 0 && bytePos < seen && (uchar(p[bytePos]) & 0xc0) == 0x80) // inside a character
        --bytePos;
    return int(utf16Length(p, size_t(bytePos)));
}

void RichTextBox::appendBytes(const QByteArray &bytes)
{
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

void RichTextBox::setPlainContent(const QString &text)
{
    m_bulk = true;
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(SCI_CLEARALL);
    appendBytes(encode(toCrLf(text)));
    SendScintilla(SCI_STARTSTYLING, 0, 0xff);
    SendScintilla(SCI_SETSTYLING, static_cast<unsigned long>(SendScintilla(SCI_GETLENGTH)), 0L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    SendScintilla(SCI_GOTOPOS, 0);
    m_bulk = false;
    m_pendingStyle = -1;
}

// ---- selection ----------------------------------------------------------------------------

void RichTextBox::selectLastCharacter()
{
    // Worked out in bytes: converting the text's length to a byte position would walk the
    // whole document twice.
    const int end = int(SendScintilla(SCI_GETLENGTH));
    if (end == 0)
        return;
    const int seen = std::min(end, 4);
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, end - seen, long(seen)));
    int start = seen - 1;
    while (start > 0 && (uchar(p[start]) & 0xc0) == 0x80)
        --start;
    SendScintilla(SCI_SETSEL, end - seen + start, long(end));
}

int RichTextBox::SelStart() const
{
    return toChar(int(SendScintilla(SCI_GETSELECTIONSTART)));
}

void RichTextBox::setSelStart(int position)
{
    const int byte = toByte(position);
    SendScintilla(SCI_SETSEL, byte, long(byte));
}

int RichTextBox::SelLength() const
{
    const int start = int(SendScintilla(SCI_GETSELECTIONSTART));
    const int end = int(SendScintilla(SCI_GETSELECTIONEND));
    return int(SendScintilla(SCI_COUNTCODEUNITS, start, long(end)));
}

void RichTextBox::setSelLength(int length)
{
    const int start = SelStart();
    SendScintilla(SCI_SETSEL, toByte(start), long(toByte(start + std::max(0, length))));
}

QString RichTextBox::SelText() const
{
    const int start = int(SendScintilla(SCI_GETSELECTIONSTART));
    const int end = int(SendScintilla(SCI_GETSELECTIONEND));
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, start, long(end - start)));
    return decode(p, end - start);
}

void RichTextBox::setSelText(const QString &text)
{
    const QByteArray bytes = encode(toCrLf(text));
    SendScintilla(SCI_TARGETFROMSELECTION);
    const int start = int(SendScintilla(SCI_GETTARGETSTART));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    const long end = start + bytes.size();
    SendScintilla(SCI_SETSEL, end, end);
}

// ---- colours and styles -----------------------------------------------------------------

void RichTextBox::applyStyle(int style, const CharFormat &f)
{
    SendScintilla(SCI_STYLESETFORE, style, long(f.colour));
    SendScintilla(SCI_STYLESETBACK, style, long(m_backColour));
    SendScintilla(SCI_STYLESETFONT, style, f.font.toUtf8().constData());
    SendScintilla(SCI_STYLESETSIZE, style, long(f.pointSize));
    SendScintilla(SCI_STYLESETBOLD, style, long(f.bold));
    SendScintilla(SCI_STYLESETITALIC, style, long(f.italic));
    SendScintilla(SCI_STYLESETUNDERLINE, style, long(f.underline));
}

int RichTextBox::styleFor(const CharFormat &format)
{
    const QString key = formatKey(format);
    if (auto it = m_styleOfKey.constFind(key); it != m_styleOfKey.constEnd())
        return it.value();
    for (int style = 0; style < kStyleCount; ++style) {
        if (isUsableStyle(style) && !m_allocated[style]) {
            m_allocated[style] = true;
            m_formats[style] = format;
            m_styleOfKey.insert(key, style);
            applyStyle(style, format);
            return style;
        }
    }
    // All styles are taken: reuse the nearest colour, preferring the same font and face.
    int best = 0, bestScore = INT_MAX;
    for (int style = 0; style < kStyleCount; ++style) {
        if (!m_allocated[style])
            continue;
        const CharFormat &f = m_formats[style];
        CharFormat sameFace = f;
        sameFace.colour = format.colour;
        const int penalty = sameFace == format ? 0 : (1 << 20);
        const int score = penalty + colourDistance(f.colour, format.colour);
        if (score < bestScore)
            bestScore = score, best = style;
    }
    return best;
}

int RichTextBox::styleAtByte(int bytePos) const
{
    styleDeferred(bytePos, bytePos + 1);
    return int(SendScintilla(SCI_GETSTYLEAT, bytePos)) & 0xff;
}

void RichTextBox::styleRange(int bytePos, int byteLength, int style)
{
    if (byteLength <= 0)
        return;
    SendScintilla(SCI_STARTSTYLING, bytePos, 0xff);
    SendScintilla(SCI_SETSTYLING, byteLength, style);
}

CharFormat RichTextBox::formatAt(int position) const
{
    const int length = int(SendScintilla(SCI_GETLENGTH));
    const int byte = toByte(position);
    if (byte >= length)
        return m_formats[0];
    return m_formats[styleAtByte(byte)];
}

ColourValue RichTextBox::SelColor() const
{
    const int start = int(SendScintilla(SCI_GETSELECTIONSTART));
    const int end = int(SendScintilla(SCI_GETSELECTIONEND));
    if (start == end) {
        if (m_pendingStyle >= 0 && m_pendingPos == start)
            return m_formats[m_pendingStyle].colour;
        return start > 0 ? m_formats[styleAtByte(start - 1)].colour : m_formats[0].colour;
    }
    return m_formats[styleAtByte(start)].colour;
}

void RichTextBox::setSelColor(double number)
{
    const ColourValue colour = colourFromNumber(number);
    const int start = int(SendScintilla(SCI_GETSELECTIONSTART));
    const int end = int(SendScintilla(SCI_GETSELECTIONEND));
    if (start == end) {
        // The text typed next: the look at the insertion point in the new colour.
        CharFormat f = (m_pendingStyle >= 0 && m_pendingPos == start) ? m_formats[m_pendingStyle]
                       : start > 0                                    ? m_formats[styleAtByte(start - 1)]
                                                                      : m_formats[0];
        f.colour = colour;
        m_pendingStyle = styleFor(f);
        m_pendingPos = start;
        return;
    }
    styleDeferred(start, end);
    // Recolour each style in the selection once, then restyle it in large pieces.
    std::array<int, kStyleCount> recoloured;
    recoloured.fill(-1);
    std::vector<char> styled(2 * size_t(std::min(kChunk, end - start)) + 2);
    std::vector<char> out(std::min(kChunk, end - start));
    for (int pos = start; pos < end; pos += kChunk) {
        const int n = std::min(kChunk, end - pos);
        TextRange range{pos, long(pos) + n, styled.data()};
        SendScintilla(SCI_GETSTYLEDTEXT, 0, reinterpret_cast<long>(&range));
        for (int i = 0; i < n; ++i) {
            const int old = uchar(styled[2 * size_t(i) + 1]);
            if (recoloured[old] < 0) {
                CharFormat f = m_formats[old];
                f.colour = colour;
                recoloured[old] = styleFor(f);
            }
            out[i] = char(recoloured[old]);
        }
        SendScintilla(SCI_STARTSTYLING, pos, 0xff);
        SendScintilla(SCI_SETSTYLINGEX, n, out.data());
    }
    // Text typed over the selection takes the look of its first character.
    m_pendingStyle = styleAtByte(start);
    m_pendingPos = start;
}

// After a plain load every byte has style 0 until something styles or edits the text:
// styling leaves Scintilla's end of styling past 0, and an edit that could pull it back
// leaves something to undo or redo.
bool RichTextBox::stylesAllDefault() const
{
    return m_loadedPlain && SendScintilla(SCI_GETENDSTYLED) == 0 && !SendScintilla(SCI_CANUNDO) &&
           !SendScintilla(SCI_CANREDO);
}

void RichTextBox::recolourByByte(const std::array<ColourValue, 256> &colourOfByte)
{
    const int length = int(SendScintilla(SCI_GETLENGTH));
    if (length == 0)
        return;
    // recoloured[style][class]: the style with its colour replaced, made once each.
    std::array<int, 256> classOfByte{};
    std::vector<ColourValue> classes;
    for (int b = 0; b < 256; ++b) {
        auto it = std::find(classes.begin(), classes.end(), colourOfByte[b]);
        if (it == classes.end()) {
            classes.push_back(colourOfByte[b]);
            it = classes.end() - 1;
        }
        classOfByte[b] = int(it - classes.begin());
    }
    std::vector<int> recoloured(kStyleCount * classes.size(), -1);
    auto styleOf = [&](int old, int byte) {
        int &slot = recoloured[size_t(old) * classes.size() + classOfByte[byte]];
        if (slot < 0) {
            CharFormat f = m_formats[old];
            f.colour = colourOfByte[byte];
            slot = styleFor(f);
        }
        return slot;
    };
    const bool plain = stylesAllDefault();
    m_loadedPlain = false;
    // With every byte in style 0 the new style depends on the byte alone: no need to read
    // the styles, which costs as much as writing them.
    std::array<char, 256> styleOfByte{};
    if (plain)
        for (int b = 0; b < 256; ++b)
            styleOfByte[b] = char(styleOf(0, b));
    if (plain) {
        m_deferredStyleOfByte = styleOfByte;
        m_unstyled = {{0, length}};
        // Scintilla asks for styles from here whenever it draws.
        SendScintilla(SCI_STARTSTYLING, 0, 0xff);
        return;
    }
    styleDeferred(0, length);
    const int piece = std::min(kChunk, length);
    std::vector<char> styled(2 * size_t(piece) + 2);
    std::vector<char> out(piece);
    for (int pos = 0; pos < length; pos += kChunk) {
        const int n = std::min(kChunk, length - pos);
        TextRange range{pos, long(pos) + n, styled.data()};
        SendScintilla(SCI_GETSTYLEDTEXT, 0, reinterpret_cast<long>(&range));
        for (int i = 0; i < n; ++i)
            out[i] = char(styleOf(uchar(styled[2 * size_t(i) + 1]), uchar(styled[2 * size_t(i)])));
        SendScintilla(SCI_STARTSTYLING, pos, 0xff);
        SendScintilla(SCI_SETSTYLINGEX, n, out.data());
    }
}

void RichTextBox::setBackColor(ColourValue colour)
{
    m_backColour = colour & 0xffffff;
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, long(m_backColour));
    for (int style = 0; style < kStyleCount; ++style)
        if (m_allocated[style])
            SendScintilla(SCI_STYLESETBACK, style, long(m_backColour));
    // Keep the caret visible on any background.
    const int luma = 299 * redOf(m_backColour) + 587 * greenOf(m_backColour) + 114 * blueOf(m_backColour);
    SendScintilla(SCI_SETCARETFORE, luma < 128000 ? 0xffffffL : 0L);
}

// Text inserted by Scintilla itself (typing, undo, drops) arrives in style 0; give it the
// look a rich-text box would: the pending one, or that of the character before it.
void RichTextBox::onModified(int position, int modificationType, const char *, int length, int, int, int,
                             int, int, int)
{
    if (modificationType & SC_MOD_INSERTTEXT)
        shiftDeferred(position, length);
    else if (modificationType & SC_MOD_DELETETEXT)
        shiftDeferred(position, -length);
    if (!(modificationType & SC_MOD_INSERTTEXT) || m_bulk)
        return;
    int style;
    if (m_pendingStyle >= 0 && m_pendingPos == position)
        style = m_pendingStyle;
    else if (position > 0)
        style = styleAtByte(position - 1);
    else if (position + length < int(SendScintilla(SCI_GETLENGTH)))
        style = styleAtByte(position + length);
    else
        style = 0;
    m_pendingStyle = -1;
    styleRange(position, length, style);
}

void RichTextBox::styleDeferred(int from, int to) const
{
    if (m_unstyled.empty() || from >= to)
        return;
    auto it = m_unstyled.upper_bound(from);
    if (it != m_unstyled.begin())
        --it;
    std::vector<char> out;
    while (it != m_unstyled.end() && it->first < to) {
        const int start = it->first, end = it->second;
        if (end <= from) {
            ++it;
            continue;
        }
        const int a = std::max(start, from), b = std::min(end, to);
        for (int pos = a; pos < b; pos += kChunk) {
            const int n = std::min(kChunk, b - pos);
            out.resize(size_t(n));
            const auto *text = reinterpret_cast<const uchar *>(SendScintilla(SCI_GETRANGEPOINTER, pos, long(n)));
            for (int i = 0; i < n; ++i)
                out[size_t(i)] = m_deferredStyleOfByte[text[i]];
            SendScintilla(SCI_STARTSTYLING, pos, 0xff);
            SendScintilla(SCI_SETSTYLINGEX, n, out.data());
        }
        it = m_unstyled.erase(it);
        if (start < a)
            m_unstyled.emplace(start, a);
        if (b < end)
            it = m_unstyled.emplace(b, end).first;
    }
    // Scintilla keeps asking from the first byte still waiting.
    SendScintilla(SCI_STARTSTYLING, m_unstyled.empty() ? long(SendScintilla(SCI_GETLENGTH)) : long(m_unstyled.begin()->first), 0xff);
}

// Keeps the waiting ranges on their bytes across an insertion (delta > 0) or a deletion.
// Inserted text is styled by whoever inserts it, so it never waits.
void RichTextBox::shiftDeferred(int position, int delta)
{
    if (m_unstyled.empty() || delta == 0)
        return;
    std::map<int, int> shifted;
    for (const auto &[start, end] : m_unstyled) {
        if (delta > 0) {
            if (end <= position)
                shifted.emplace(start, end);
            else if (start >= position)
                shifted.emplace(start + delta, end + delta);
            else {
                shifted.emplace(start, position);
                shifted.emplace(position + delta, end + delta);
            }
        } else {
            const int cut = position - delta; // the deleted bytes are [position, cut)
            auto moved = [&](int byte) { return byte <= position ? byte : byte >= cut ? byte + delta : position; };
            const int a = moved(start), b = moved(end);
            if (a < b) {
                if (auto last = shifted.rbegin(); last != shifted.rend() && last->second == a)
                    last->second = b;
                else
                    shifted.emplace(a, b);
            }
        }
    }
    m_unstyled.swap(shifted);
}

// Scintilla is about to draw: the lines on screen get their colours.
void RichTextBox::onStyleNeeded(int position)
{
    if (m_unstyled.empty())
        return;
    const long firstShown = SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const long lastShown =
        SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE) + SendScintilla(SCI_LINESONSCREEN) + 1);
    const int from = int(SendScintilla(SCI_POSITIONFROMLINE, firstShown));
    const int to = std::min(position, int(SendScintilla(SCI_GETLINEENDPOSITION, lastShown)) + 2);
    styleDeferred(from, std::max(from, to));
}

// ---- runs -------------------------------------------------------------------------------

// The stretch-by-stretch form of the rich-text paths (RichTextBoxRtf.cpp).
FormatRuns RichTextBox::runs(int from, int to) const
{
    return styledText(from, to).toRuns();
}

void RichTextBox::insertRuns(const FormatRuns &runs)
{
    insertStyledText(StyledText::fromRuns(runs));
}

void RichTextBox::replaceSelectionStyled(const QByteArray &bytes, const std::vector<char> &styles)
{
    SendScintilla(SCI_TARGETFROMSELECTION);
    const int start = int(SendScintilla(SCI_GETTARGETSTART));
    m_bulk = true;
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    m_bulk = false;
    if (!styles.empty()) {
        SendScintilla(SCI_STARTSTYLING, start, 0xff);
        SendScintilla(SCI_SETSTYLINGEX, long(styles.size()), styles.data());
    }
    m_pendingStyle = -1;
    const long end = start + long(bytes.size());
    SendScintilla(SCI_SETSEL, end, end);
}

// ---- geometry -----------------------------------------------------------------------------

int RichTextBox::widthTwips() const { return width() * twipsPerPixel(logicalDpiX()); }

bool RichTextBox::Move(int left, int top, int width, int height)
{
    if (width < 0 || height < 0)
        return false;
    const int tx = twipsPerPixel(logicalDpiX()), ty = twipsPerPixel(logicalDpiY());
    // The edges are rounded, not the sizes, so an editor that fills its parent reaches the
    // parent's right and bottom edges.
    const auto pixels = [](qint64 twips, int perPixel) { return int(std::lround(double(twips) / perPixel)); };
    const int x = pixels(left, tx), y = pixels(top, ty);
    setGeometry(x, y, pixels(qint64(left) + width, tx) - x, pixels(qint64(top) + height, ty) - y);
    return true;
}

bool RichTextBox::setRightMargin(int twips)
{
    if (twips < 0)
        return false;
    m_rightMarginTwips = twips;
    updateWrapMargin();
    return true;
}

void RichTextBox::updateWrapMargin()
{
    const int wrapPixels = m_rightMarginTwips / twipsPerPixel(logicalDpiX());
    SendScintilla(SCI_SETMARGINRIGHT, 0, long(std::max(0, width() - wrapPixels)));
}

void RichTextBox::resizeEvent(QResizeEvent *event)
{
    QsciScintilla::resizeEvent(event);
    updateWrapMargin();
}

// ---- keys -------------------------------------------------------------------------------

void RichTextBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const auto mods = event->modifiers();
    int code = 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        code = 13;
    else if (key == Qt::Key_Backspace)
        code = 8;
    else if (key == Qt::Key_Tab)
        code = 9;
    else if (key == Qt::Key_Escape)
        code = 27;
    else if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        code = key - Qt::Key_A + 1;
    else if (!event->text().isEmpty()) {
        const ushort c = event->text().at(0).unicode();
        if (c >= 32 && c != 127)
            code = c;
    }
    if (code != 0)
        emit KeyPress(quint16(code));
    QsciScintilla::keyPressEvent(event);
}
