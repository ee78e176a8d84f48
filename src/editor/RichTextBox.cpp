// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/RichTextBox.h"

#include "editor/AccessibleRichTextBox.h"
#include "editor/EditorView.h"
#include "editor/KeyBindings.h"
#include "editor/ScintillaCalls.h"
#include "richtext/StyledText.h"
#include "text/Twips.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {
// An insertion this large makes enough lines wait for the wrap to hold a caret key.
constexpr int kManyWrappedBytes = 1 << 16;
} // namespace

RichTextBox::RichTextBox(QWidget *parent)
    : QWidget(parent)
    , m_view(new EditorView(*this))
    , m_document(std::make_unique<EditorDocument>(*m_view))
    , m_lineBreaks(*m_view)
    , m_wrapNavigation(*m_view)
    , m_accessibleName(*this, *m_view)
    , m_undoRun(*m_view)
{
    EditorView &view = *m_view;
    // The box is the view's frame only: focus, the input method and the caret keys are
    // the view's.
    setFocusProxy(&view);
    view.setGeometry(rect());
    sci::setPasteConvertEndings(view, true);
    AccessibleRichTextBox::install();
    // Scintilla is asked for the notices before each change (see EditorDocument), so
    // QScintilla's textChanged never comes: this stands in for it, once a change. The
    // notices after an insertion (while colours are shown over styles) and the undo
    // markers of a run tell of no change of their own.
    connect(&view, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int modificationType) {
        if (modificationType &
            (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE))
            emit edited();
    });
    connect(&view, &QsciScintilla::modificationChanged, this, &RichTextBox::modifiedChanged);

    // It looks like a plain editor: no line-number, symbol or fold margins.
    for (int margin = 0; margin < 5; ++margin)
        view.setMarginWidth(margin, 0);
    sci::setLeftTextMargin(view, 2);
    view.setWrapMode(QsciScintilla::WrapWord);
    // QScintilla asks for a layout cache of the whole document with wrapping on; after a
    // huge script is laid out that held 17 bytes per byte of text, and every edit walked
    // it. The lines on screen are all that need caching.
    sci::setLayoutCache(view, QsciScintillaBase::SC_CACHE_PAGE);
    view.setBraceMatching(QsciScintilla::NoBraceMatch);
    view.setAutoIndent(false);
    // No annotations are used. Shown (QScintilla's default) with word wrap on, Scintilla
    // lays out every inserted line at once: loading 1 MB took half a second.
    view.setAnnotationDisplay(QsciScintilla::AnnotationHidden);

    m_undoRun.setOnWaiting([this] { emit editRunWaiting(); });
    KeyBindings::apply(view);
    setBackColor(BackColor());
    // What makes many lines wait for Scintilla's wrap: a style's new definition, a large
    // insertion (and a load, a width change, below).
    m_document->styles().setLooksChanged([this] { m_wrapNavigation.linesPending(); });
    connect(&view, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int modificationType, const char *, int length) {
                if ((modificationType & QsciScintillaBase::SC_MOD_BEFOREINSERT) &&
                    length >= kManyWrappedBytes)
                    m_wrapNavigation.linesPending();
            });
}

RichTextBox::~RichTextBox() = default;

// ---- the box around the view ----------------------------------------------------------

bool RichTextBox::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod: {
        if (m_forwarding) {
            // The view left it unanswered and Qt passes it up: the box's parents hear of it
            // once, from the delivery to the box below.
            m_cameBack = true;
            event->accept();
            return true;
        }
        m_forwarding = true;
        m_cameBack = false;
        QCoreApplication::sendEvent(m_view, event);
        m_forwarding = false;
        event->setAccepted(event->isAccepted() && !m_cameBack);
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

QVariant RichTextBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return m_view->inputMethodQuery(query);
}

QSize RichTextBox::sizeHint() const
{
    return m_view->sizeHint();
}

QSize RichTextBox::minimumSizeHint() const
{
    return m_view->minimumSizeHint();
}

void RichTextBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
}

// ---- text and positions ---------------------------------------------------------------

QString RichTextBox::Text() const
{
    return m_document->text();
}

int RichTextBox::textLength() const
{
    return m_document->positions().textLength();
}

void RichTextBox::setPlainContent(const QString &text)
{
    m_document->setPlainText(text);
    m_wrapNavigation.linesPending();
}

// ---- selection ----------------------------------------------------------------------------

void RichTextBox::moveToEnd()
{
    // In bytes: converting the text's length to a byte position would walk the document.
    const int end = m_document->length();
    sci::setSelection(*m_view, end, end);
    // The lines may still wait for their wrap, which would push the end out of view.
    if (m_wrapNavigation.pending())
        m_wrapNavigation.followCaret();
}

int RichTextBox::SelStart() const
{
    return m_document->positions().toChar(sci::selectionStart(*m_view));
}

void RichTextBox::setSelStart(int position)
{
    const int byte = m_document->positions().toByte(position);
    sci::setSelection(*m_view, byte, byte);
}

int RichTextBox::SelLength() const
{
    return m_document->positions().count(sci::selectionStart(*m_view), sci::selectionEnd(*m_view));
}

void RichTextBox::setSelLength(int length)
{
    const int start = SelStart();
    const PositionMap &positions = m_document->positions();
    const int anchor = positions.toByte(start),
              caret = positions.toByte(start + std::max(0, length));
    if (!selectLarge(anchor, caret, true))
        sci::setSelection(*m_view, anchor, caret);
}

QString RichTextBox::SelText() const
{
    return m_document->text(sci::selectionStart(*m_view), sci::selectionEnd(*m_view));
}

void RichTextBox::setSelText(const QString &text)
{
    m_document->replaceSelection(text);
}

// ---- colours and styles -----------------------------------------------------------------

CharFormat RichTextBox::formatAt(int position) const
{
    return m_document->formatAt(m_document->positions().toByte(position));
}

ColourValue RichTextBox::SelColor() const
{
    return m_document->selectionColour(sci::selectionStart(*m_view), sci::selectionEnd(*m_view));
}

void RichTextBox::setEditsLocked(bool locked)
{
    sci::setReadOnly(*m_view, locked);
}

bool RichTextBox::editsLocked() const
{
    return sci::isReadOnly(*m_view);
}

bool RichTextBox::isModified() const
{
    return m_view->isModified();
}

void RichTextBox::setSaved()
{
    m_view->setModified(false);
}

void RichTextBox::undo()
{
    m_view->undo();
}

bool RichTextBox::hasColourAtInsertionPoint() const
{
    return m_document->insertionStyle(sci::selectionStart(*m_view)) != 0;
}

void RichTextBox::setSelColor(double number)
{
    m_document->recolour(sci::selectionStart(*m_view), sci::selectionEnd(*m_view),
                         colourFromNumber(number));
}

void RichTextBox::recolourByByte(const std::array<ColourValue, 256> &colourOfByte)
{
    m_document->recolourByByte(colourOfByte);
}

void RichTextBox::setBackColor(ColourValue colour)
{
    m_document->styles().setBackground(colour);
    // Keep the caret visible on any background.
    const ColourValue c = BackColor();
    const int luma = 299 * redOf(c) + 587 * greenOf(c) + 114 * blueOf(c);
    const long contrasting = luma < 128000 ? 0xffffffL : 0L;
    sci::setCaretColour(*m_view, contrasting);
    // So are the marks under a composition.
    for (int ime = QsciScintillaBase::INDIC_IME; ime <= QsciScintillaBase::INDIC_IME_MAX; ++ime)
        sci::indicatorSetFore(*m_view, ime, contrasting);
}

// ---- runs -------------------------------------------------------------------------------

FormatRuns RichTextBox::runs(int from, int to) const
{
    const PositionMap &positions = m_document->positions();
    return m_document->codec().styledText(positions.toByte(from), positions.toByte(to)).toRuns();
}

void RichTextBox::insertRuns(const FormatRuns &runs)
{
    m_document->replaceSelection(StyledText::fromRuns(runs));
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
    // A hidden box hears of its size only when shown; the view takes it now, as a view
    // restored meanwhile is laid out in it.
    m_view->setGeometry(rect());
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
    const int margin = std::max(0, width() - wrapPixels);
    if (sci::rightTextMargin(*m_view) != margin) {
        sci::setRightTextMargin(*m_view, margin);
        m_wrapNavigation.linesPending();
    }
}

void RichTextBox::viewResize(QResizeEvent *event)
{
    m_view->baseResize(event);
    // A new width makes every line wait for the wrap again.
    if (event->size().width() != event->oldSize().width())
        m_wrapNavigation.linesPending();
    updateWrapMargin();
}

// ---- keys -------------------------------------------------------------------------------

void RichTextBox::viewInputMethod(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    const QString preedit = event->preeditString();
    if ((commit.isEmpty() && preedit.isEmpty()) || sci::isReadOnly(*m_view)) {
        m_view->baseInputMethod(event);
        return;
    }
    // The text being composed goes first, so the colour is set where the characters go.
    QInputMethodEvent endComposing;
    m_view->baseInputMethod(&endComposing);
    // One character at a time, each raising the key-press event that sets its colour.
    for (qsizetype i = 0; i < commit.size();) {
        const QString character = firstCharacter(QStringView(commit).sliced(i));
        i += character.size();
        announceTyped(character);
        QInputMethodEvent one;
        one.setCommitString(character);
        m_view->baseInputMethod(&one);
    }
    if (!preedit.isEmpty()) {
        // A composition shows in the colour its first character would be typed in, each
        // time it changes: where nothing set a colour (an empty document, over a selection
        // at the start) the editor's plain black is unseen on a dark background. Over a
        // selection it replaces the selection, as typing would, before the colour is set.
        if (sci::selectionStart(*m_view) != sci::selectionEnd(*m_view))
            sci::replaceSelection(*m_view, "", 0);
        announceTyped(firstCharacter(preedit));
        QInputMethodEvent composing(preedit, event->attributes());
        m_view->baseInputMethod(&composing);
    }
    event->accept();
}

QString RichTextBox::firstCharacter(QStringView text)
{
    return text.first(text.size() > 1 && text.at(0).isHighSurrogate() ? 2 : 1).toString();
}

void RichTextBox::announceTyped(const QString &character)
{
    const char32_t code = character.toUcs4().value(0);
    if (code == '\t')
        emit KeyPress(9);
    else if (code == '\r' || code == '\n')
        emit KeyPress(13);
    else if (QChar::isPrint(code))
        emit KeyPress(character.at(0).unicode());
}

void RichTextBox::viewKeyPress(QKeyEvent *event)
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
        m_view->baseInputMethod(&typed); // coloured above already
        event->accept();
        return;
    }
    if (typing) {
        m_view->baseKeyPress(event);
        return;
    }
    if (selectLargeByKey(*event)) {
        event->accept();
        return;
    }
    // With Ctrl, Alt or Meta a key is a command or nothing: its text is never typed.
    QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                      quint16(event->count()));
    command.setAccepted(false);
    m_view->baseKeyPress(&command);
    event->setAccepted(command.isAccepted());
}
