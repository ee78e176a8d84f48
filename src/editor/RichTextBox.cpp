// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/RichTextBox.h"

#include "editor/AccessibleRichTextBox.h"
#include "editor/KeyBindings.h"
#include "richtext/StyledText.h"
#include "text/LineBreaks.h"
#include "text/Twips.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {
// An insertion this large makes enough lines wait for the wrap to hold a caret key.
constexpr int kManyWrappedBytes = 1 << 16;
} // namespace

RichTextBox::RichTextBox(QWidget *parent)
    : QsciScintilla(parent)
    , m_styles(*this)
    , m_gate(*this)
    , m_positions(*this)
    , m_accessible(*this, m_positions)
    , m_undoLooks(*this, m_gate)
{
    prepareDocument();
    // The notices before each change, not after: on those after, QScintilla counts the
    // characters from the document's start for its accessibility events (a walk of the
    // whole text a key at the end of a huge script); AccessibleEdits raises them instead.
    SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &RichTextBox::onModified);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this] { m_accessible.updated(); });
    AccessibleRichTextBox::install();
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this,
            [this](int position) { m_gate.styleNeeded(position); });

    // It looks like a plain editor: no line-number, symbol or fold margins.
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    SendScintilla(SCI_SETMARGINLEFT, 0, 2);
    setWrapMode(WrapWord);
    // QScintilla asks for a layout cache of the whole document with wrapping on; after a
    // huge script is laid out that held 17 bytes per byte of text, and every edit walked
    // it. The lines on screen are all that need caching.
    SendScintilla(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    // Wrapping measures every line in runs of one style. Runs shorter than 30 bytes are
    // kept in the position cache; its default 1024 entries are far fewer than the distinct
    // tokens of a large script (a shown 20 MB script was idle after 4.7 s instead of 2.2 s).
    // An entry holds at most about 180 bytes.
    SendScintilla(SCI_SETPOSITIONCACHE, 65536);
    setBraceMatching(NoBraceMatch);
    setAutoIndent(false);
    // No annotations are used. Shown (QScintilla's default) with word wrap on, Scintilla
    // lays out every inserted line at once: loading 1 MB took half a second.
    setAnnotationDisplay(AnnotationHidden);

    KeyBindings::apply(*this);
    m_styles.setUsageScan([this](std::vector<bool> &used) {
        m_gate.forEachStyledPiece(0, sci::length(*this), [&](const sci::StyledPiece &piece) {
            for (int i = 0; i < piece.n; ++i)
                used[size_t(piece.style(i))] = true;
        });
        if (const int pending = m_gate.pendingStyle(); pending >= 0)
            used[size_t(pending)] = true;
    });
    setBackColor(m_styles.background());
    m_styles.setLooksChanged([this] { m_wrapNavigation.linesPending(); });
}

void RichTextBox::prepareDocument()
{
    setUtf8(true);
    m_positions.attach();
    SendScintilla(SCI_SETLEXER, SCLEX_CONTAINER);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_CRLF);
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

QString RichTextBox::Text() const
{
    const int length = sci::length(*this);
    return decode(sci::rangePointer(*this, 0, length), length);
}

int RichTextBox::textLength() const
{
    return m_positions.textLength();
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
    m_gate.clear();
    appendBytes(encode(toCrLf(text)));
    sci::fillStyle(*this, 0, sci::length(*this), 0);
    m_bulk = false;
    finishLoad();
}

void RichTextBox::finishLoad()
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    SendScintilla(SCI_GOTOPOS, 0);
    SendScintilla(SCI_SETSAVEPOINT);
    m_wrapNavigation.linesPending();
    m_gate.clearPending();
    m_undoLooks.clear();
}

// ---- selection ----------------------------------------------------------------------------

void RichTextBox::moveToEnd()
{
    // In bytes: converting the text's length to a byte position would walk the document.
    const int end = sci::length(*this);
    sci::setSelection(*this, end, end);
}

int RichTextBox::SelStart() const
{
    return m_positions.toChar(sci::selectionStart(*this));
}

void RichTextBox::setSelStart(int position)
{
    const int byte = m_positions.toByte(position);
    sci::setSelection(*this, byte, byte);
}

int RichTextBox::SelLength() const
{
    return m_positions.count(sci::selectionStart(*this), sci::selectionEnd(*this));
}

void RichTextBox::setSelLength(int length)
{
    const int start = SelStart();
    sci::setSelection(*this, m_positions.toByte(start),
                      m_positions.toByte(start + std::max(0, length)));
}

QString RichTextBox::SelText() const
{
    const int start = sci::selectionStart(*this), end = sci::selectionEnd(*this);
    return decode(sci::rangePointer(*this, start, end - start), end - start);
}

void RichTextBox::setSelText(const QString &text)
{
    const QByteArray bytes = encode(toCrLf(text));
    SendScintilla(SCI_TARGETFROMSELECTION);
    const int start = int(SendScintilla(SCI_GETTARGETSTART));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    const int end = start + int(bytes.size());
    sci::setSelection(*this, end, end);
}

// ---- colours and styles -----------------------------------------------------------------

const CharFormat &RichTextBox::formatBefore(int bytePos) const
{
    return m_styles.format(bytePos > 0 ? m_gate.styleAt(bytePos - 1) : 0);
}

CharFormat RichTextBox::formatAt(int position) const
{
    const int byte = m_positions.toByte(position);
    if (byte >= sci::length(*this))
        return m_styles.format(0);
    return m_styles.format(m_gate.styleAt(byte));
}

ColourValue RichTextBox::SelColor() const
{
    const int start = sci::selectionStart(*this), end = sci::selectionEnd(*this);
    if (start == end) {
        const int pending = m_gate.pendingAt(start);
        return pending >= 0 ? m_styles.format(pending).colour : formatBefore(start).colour;
    }
    return m_styles.format(m_gate.styleAt(start)).colour;
}

void RichTextBox::setSelColor(double number)
{
    const ColourValue colour = colourFromNumber(number);
    const int start = sci::selectionStart(*this), end = sci::selectionEnd(*this);
    if (start == end) {
        // The text typed next: the look at the insertion point in the new colour.
        const int pending = m_gate.pendingAt(start);
        CharFormat f = pending >= 0 ? m_styles.format(pending) : formatBefore(start);
        f.colour = colour;
        m_gate.setPending(m_styles.styleFor(f), start);
        return;
    }
    m_undoLooks.recolouring(start, end);
    // Recolour each style in the selection once, then restyle it in large pieces.
    std::array<int, StyleTable::kStyleCount> recoloured;
    recoloured.fill(-1);
    std::vector<char> out;
    m_gate.forEachStyledPiece(start, end, [&](const sci::StyledPiece &piece) {
        out.resize(size_t(piece.n));
        for (int i = 0; i < piece.n; ++i) {
            const int old = piece.style(i);
            if (recoloured[size_t(old)] < 0) {
                CharFormat f = m_styles.format(old);
                f.colour = colour;
                recoloured[size_t(old)] = m_styles.styleFor(f);
            }
            out[size_t(i)] = char(recoloured[size_t(old)]);
        }
        sci::setStyles(*this, piece.pos, out.data(), piece.n);
    });
    // Text typed over the selection takes the look of its first character.
    m_gate.setPending(m_gate.styleAt(start), start);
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
    const int length = sci::length(*this);
    if (length == 0)
        return;
    // recoloured[style][class]: the style with its colour replaced, made once each.
    std::array<int, 256> classOfByte{};
    std::vector<ColourValue> classes;
    for (int b = 0; b < 256; ++b) {
        auto it = std::find(classes.begin(), classes.end(), colourOfByte[size_t(b)]);
        if (it == classes.end()) {
            classes.push_back(colourOfByte[size_t(b)]);
            it = classes.end() - 1;
        }
        classOfByte[size_t(b)] = int(it - classes.begin());
    }
    std::vector<int> recoloured(StyleTable::kStyleCount * classes.size(), -1);
    auto styleOf = [&](int old, int byte) {
        int &slot = recoloured[size_t(old) * classes.size() + size_t(classOfByte[size_t(byte)])];
        if (slot < 0) {
            CharFormat f = m_styles.format(old);
            f.colour = colourOfByte[size_t(byte)];
            slot = m_styles.styleFor(f);
        }
        return slot;
    };
    const bool plain = stylesAllDefault();
    m_loadedPlain = false;
    if (plain) {
        // With every byte in style 0 the new style depends on the byte alone: no need to
        // read the styles, which costs as much as writing them.
        std::array<char, 256> styleOfByte{};
        for (int b = 0; b < 256; ++b)
            styleOfByte[size_t(b)] = char(styleOf(0, b));
        m_gate.deferAll(length, styleOfByte);
        return;
    }
    std::vector<char> out;
    m_gate.forEachStyledPiece(0, length, [&](const sci::StyledPiece &piece) {
        out.resize(size_t(piece.n));
        for (int i = 0; i < piece.n; ++i)
            out[size_t(i)] = char(styleOf(piece.style(i), piece.byte(i)));
        sci::setStyles(*this, piece.pos, out.data(), piece.n);
    });
}

void RichTextBox::setBackColor(ColourValue colour)
{
    m_styles.setBackground(colour);
    // Keep the caret visible on any background.
    const ColourValue c = m_styles.background();
    const int luma = 299 * redOf(c) + 587 * greenOf(c) + 114 * blueOf(c);
    SendScintilla(SCI_SETCARETFORE, luma < 128000 ? 0xffffffL : 0L);
}

// Text inserted by Scintilla itself (typing, undo, drops) arrives in style 0; give it the
// look a rich-text box would: the pending one, or that of the character before it. Told
// before the bytes are in, so the style waits in the gate until the text is read or drawn.
void RichTextBox::onModified(int position, int modificationType, const char *text, int length, int,
                             int, int, int, int, int)
{
    ++m_changes;
    // Styles that undo or redo gave the text it brought back are written once it is in.
    m_gate.settleInserted();
    if (modificationType & SC_MOD_BEFOREDELETE) {
        m_undoLooks.beforeChange(position, length, modificationType);
        m_accessible.beforeDelete(position, length);
        m_gate.deleted(position, length);
        return;
    }
    if (!(modificationType & SC_MOD_BEFOREINSERT))
        return;
    m_undoLooks.beforeChange(position, length, modificationType);
    m_accessible.beforeInsert(position, text, length);
    if (length >= kManyWrappedBytes)
        m_wrapNavigation.linesPending();
    if (m_bulk) {
        m_gate.inserted(position, length);
        return;
    }
    // Text that undo or redo brings back takes the looks it had.
    if (m_undoLooks.inserting(position, length, modificationType)) {
        m_gate.insertedThen(position, length, [this] { m_undoLooks.broughtBack(); });
        m_gate.clearPending();
        return;
    }
    int style = m_gate.pendingAt(position);
    if (style < 0) {
        if (position > 0)
            style = m_gate.styleAt(position - 1);
        else if (position < sci::length(*this))
            style = m_gate.styleAt(position);
        else
            style = 0;
    }
    m_gate.clearPending();
    m_gate.inserted(position, length, style);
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
    sci::setStyles(*this, start, styles.data(), int(styles.size()));
    m_gate.clearPending();
    const int end = start + int(bytes.size());
    sci::setSelection(*this, end, end);
}

// ---- geometry -----------------------------------------------------------------------------

int RichTextBox::widthTwips() const
{
    return width() * twipsPerPixel(logicalDpiX());
}

bool RichTextBox::Move(int left, int top, int width, int height)
{
    if (width < 0 || height < 0)
        return false;
    const int tx = twipsPerPixel(logicalDpiX()), ty = twipsPerPixel(logicalDpiY());
    // The edges are rounded, not the sizes, so an editor that fills its parent reaches the
    // parent's right and bottom edges.
    const auto pixels = [](qint64 twips, int perPixel) {
        return int(std::lround(double(twips) / perPixel));
    };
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
    const long margin = std::max(0, width() - wrapPixels);
    if (SendScintilla(SCI_GETMARGINRIGHT) != margin) {
        SendScintilla(SCI_SETMARGINRIGHT, 0, margin);
        m_wrapNavigation.linesPending();
    }
}

void RichTextBox::resizeEvent(QResizeEvent *event)
{
    QsciScintilla::resizeEvent(event);
    // A new width makes every line wait for the wrap again.
    if (event->size().width() != event->oldSize().width())
        m_wrapNavigation.linesPending();
    updateWrapMargin();
}

// ---- keys -------------------------------------------------------------------------------

void RichTextBox::keyPressEvent(QKeyEvent *event)
{
    if (m_wrapNavigation.keyPress(*event)) {
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool typing = KeyBindings::typesText(*event);
    const bool tab = typing && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab);
    const bool enter = typing && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    const bool printable = typing && !text.isEmpty() && QChar::isPrint(text.toUcs4().value(0));
    // Only a key that inserts a character sets the colour it is typed in; other keys
    // leave the colours alone.
    if (tab)
        emit KeyPress(9);
    else if (enter)
        emit KeyPress(13);
    else if (printable)
        emit KeyPress(text.at(0).unicode());

    // A tab replaces the selection as any typed character does (Scintilla would indent the
    // lines), and QScintilla drops a character beyond 16 bits: both go in as typed text.
    if (tab || (printable && text.at(0).isSurrogate())) {
        QInputMethodEvent typed;
        typed.setCommitString(tab ? QStringLiteral("\t") : text);
        inputMethodEvent(&typed);
        event->accept();
        return;
    }
    if (typing) {
        QsciScintilla::keyPressEvent(event);
        return;
    }
    // With Ctrl, Alt or Meta a key is a command or nothing: its text is never typed.
    QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                      quint16(event->count()));
    command.setAccepted(false);
    QsciScintilla::keyPressEvent(&command);
    event->setAccepted(command.isAccepted());
}
