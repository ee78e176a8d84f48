// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/AccessibleRichTextBox.h"

#include "editor/AccessibleName.h"
#include "editor/EditorView.h"
#include "editor/RichTextBox.h"
#include "editor/ScintillaCalls.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Answers Qt's accessibility queries about the editor straight from the view, with no copy of the
// text kept. Offsets that come in go through byteOf to Scintilla's byte positions, and results go
// back through characterOffset. The queries for the text at, before and after an offset share
// pieceAt, while deletions and insertions are both replacements made through the box's selection.
// install() must run first, as it registers this factory; for an object of another class the
// factory returns null, which leaves it to the other factories.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("EditorView"))
        if (auto *view = qobject_cast<EditorView *>(object))
            return new AccessibleRichTextBox(view);
    return nullptr;
}

// The UTF-16 index in text of the character that many whole characters in.
int unitIndex(const QString &text, int characters)
{
    // For "a", an emoji and "b", two characters in is index 3: one unit for the "a" and two for
    // the surrogate pair. A lone surrogate counts as one character, and a count past the end stops
    // at the text's size.
    int i = 0;
    for (; i < text.size() && characters > 0; --characters)
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                 ? 2
                 : 1;
    return i;
}

// Whole characters in the first units UTF-16 code units of text.
int characterIndex(const QString &text, int units)
{
    // UCS-4 has one element for each character, so a surrogate pair counts once; this is the way
    // back from unitIndex.
    return int(QStringView(text).left(units).toUcs4().size());
}

// For example, 0x00FF8000 gives "rgb(0,128,255)": the low byte is red.
QString rgb(ColourValue colour)
{
    // Colours are kept as 0x00BBGGRR.
    return QStringLiteral("rgb(%1,%2,%3)")
        .arg(colour & 0xff)
        .arg((colour >> 8) & 0xff)
        .arg((colour >> 16) & 0xff);
}

} // namespace

// The role stays EditableText even while edits are locked; state() tells the two cases apart.
AccessibleRichTextBox::AccessibleRichTextBox(EditorView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
    , m_positions(*view)
{
}

void AccessibleRichTextBox::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

EditorView &AccessibleRichTextBox::view() const
{
    // The cast holds because the constructor takes nothing but an EditorView.
    return *static_cast<EditorView *>(widget());
}

RichTextBox *AccessibleRichTextBox::editor() const
{
    return &view().box();
}

int AccessibleRichTextBox::byteOf(int offset) const
{
    return m_positions.byteOfCharacterOffset(offset);
}

void *AccessibleRichTextBox::interface_cast(QAccessible::InterfaceType type)
{
    // Each interface is a base at its own address within the object, so the cast must come before
    // the conversion to void pointer; a bare this would point at the wrong base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleRichTextBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    // Asked anew on each call, so a lock set or lifted later shows in the next answer. Exactly one
    // of the two flags is set.
    if (editor()->editsLocked())
        state.readOnly = true;
    else
        state.editable = true;
    return state;
}

QString AccessibleRichTextBox::text(QAccessible::Text t) const
{
    // The box carries the name given to the editor; the view only draws.
    if (t == QAccessible::Name) {
        const QString given = editor()->accessibleName();
        return given.isEmpty() ? AccessibleName::of(*editor()) : given;
    }
    return QAccessibleWidget::text(t);
}

// ---- selection and caret ------------------------------------------------------------------

void AccessibleRichTextBox::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // There is at most one selection, with index 0. Any other index, or a bare caret, leaves both
    // offsets at 0.
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = m_positions.characterOffset(sci::selectionStart(view()));
    *endOffset = m_positions.characterOffset(sci::selectionEnd(view()));
}

int AccessibleRichTextBox::selectionCount() const
{
    return sci::selectionStart(view()) != sci::selectionEnd(view()) ? 1 : 0;
}

void AccessibleRichTextBox::addSelection(int startOffset, int endOffset)
{
    // With a single selection to offer, a range that is added takes the place of the present one.
    selectOffsets(startOffset, endOffset);
}

void AccessibleRichTextBox::removeSelection(int selectionIndex)
{
    // The text stays: both ends of the selection move to the caret, which keeps its place.
    if (selectionIndex == 0) {
        const int caret = sci::currentPos(view());
        sci::setSelection(view(), caret, caret);
    }
}

void AccessibleRichTextBox::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        selectOffsets(startOffset, endOffset);
}

void AccessibleRichTextBox::selectOffsets(int startOffset, int endOffset)
{
    sci::setSelection(view(), byteOf(startOffset), byteOf(endOffset));
}

int AccessibleRichTextBox::cursorPosition() const
{
    return m_positions.characterOffset(sci::currentPos(view()));
}

void AccessibleRichTextBox::setCursorPosition(int position)
{
    const int byte = byteOf(position);
    // Equal ends leave a caret with nothing selected.
    sci::setSelection(view(), byte, byte);
    sci::scrollCaret(view());
}

// ---- text -----------------------------------------------------------------------------------

int AccessibleRichTextBox::characterCount() const
{
    // The offset of the position after the last byte is the number of characters.
    return m_positions.characterOffset(sci::length(view()));
}

QString AccessibleRichTextBox::bytesText(int from, int to) const
{
    // Also covers a reversed range, so the length below is above zero.
    if (to <= from)
        return QString();
    // A U+FEFF inside the text is a character of it, not a byte order mark to drop.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // The pointer leads into Scintilla's own buffer and holds only until the text changes, so the
    // bytes are decoded into a QString at once.
    return decoder.decode(QByteArrayView(sci::rangePointer(view(), from, to - from), to - from));
}

QString AccessibleRichTextBox::text(int startOffset, int endOffset) const
{
    return bytesText(byteOf(startOffset), byteOf(endOffset));
}

// Returns false for an offset outside the text or where there is no piece. The caller must then
// ignore *start and *end, since the word and sentence case writes them before it knows the result.
bool AccessibleRichTextBox::pieceAt(int offset, QAccessible::TextBoundaryType boundaryType,
                                    int *start, int *end) const
{
    const int count = characterCount();
    // Qt's text interface uses -1 for the end of the text.
    if (offset == -1)
        offset = count;
    // The offset equal to count is let through: the caret can stand there, and it still lies on a
    // line.
    if (offset < 0 || offset > count)
        return false;
    if (boundaryType == QAccessible::NoBoundary) {
        *start = 0;
        *end = count;
        return true;
    }
    if (boundaryType == QAccessible::CharBoundary) {
        // No character begins at the end of the text.
        if (offset == count)
            return false;
        *start = offset;
        *end = offset + 1;
        return true;
    }
    // A line of the editor ends in its line break; it is a paragraph too.
    const EditorView &e = view();
    const int line = sci::lineFromByte(e, byteOf(offset));
    const int lineFrom = sci::lineStart(e, line);
    // The last line has no following line to end it, so it runs to the end of the text. In
    // "ab\ncd" the lines are bytes 0 to 3 and 3 to 5.
    const int lineTo = line + 1 < sci::lineCount(e) ? sci::lineStart(e, line + 1) : sci::length(e);
    const int lineOffset = m_positions.characterOffset(lineFrom);
    if (boundaryType == QAccessible::LineBoundary ||
        boundaryType == QAccessible::ParagraphBoundary) {
        // Only the last line can be empty, as after a final line break; the others hold at least
        // their break.
        if (lineFrom == lineTo)
            return false;
        *start = lineOffset;
        *end = m_positions.characterOffset(lineTo);
        return true;
    }
    const QString lineText = bytesText(lineFrom, lineTo);
    const auto type = boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(type, lineText);
    // The finder counts UTF-16 units from the line's start, the caller characters from the text's
    // start. If a line at offset 10 holds an emoji, a space and "ab", offset 12 is character 2 and
    // unit 3; the word's units 3 to 5 become characters 2 to 4, so offsets 12 to 14.
    const int at = unitIndex(lineText, offset - lineOffset);
    finder.setPosition(at);
    // An offset on a boundary starts its own piece; otherwise the piece began at the boundary
    // before.
    const qsizetype from = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
    // The search backwards moved the finder, so it is put back before looking ahead. A result of
    // -1 from either search falls back to the line's start or end.
    finder.setPosition(at);
    const qsizetype to = finder.toNextBoundary();
    *start = lineOffset + characterIndex(lineText, int(std::max<qsizetype>(from, 0)));
    *end = lineOffset + characterIndex(lineText, int(to < 0 ? lineText.size() : to));
    // At the end of the text both ends can fall on the same place, which is no piece.
    return *start < *end;
}

// Both offsets stay at -1 when there is no piece, so an empty result can be told from a range.
QString AccessibleRichTextBox::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    int start = 0, end = 0;
    if (!pieceAt(offset, boundaryType, &start, &end))
        return QString();
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

// Looks at the character before offset, then steps back once more if its piece reaches past
// offset. In "one two" by words, offset 4 finds the space, 3 to 4, at once; offset 5 first finds
// "two", 4 to 7, and then the space.
QString AccessibleRichTextBox::textBeforeOffset(int offset,
                                                QAccessible::TextBoundaryType boundaryType,
                                                int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    int start = 0, end = 0;
    if (offset == -1)
        offset = characterCount();
    // Offset 0 has to be refused before the subtraction: pieceAt would take -1 for the end of the
    // text.
    if (offset <= 0 || !pieceAt(offset - 1, boundaryType, &start, &end))
        return QString();
    // The piece that holds offset is not before it.
    if (end > offset && (start == 0 || !pieceAt(start - 1, boundaryType, &start, &end)))
        return QString();
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

// Finds the piece at offset, then the one that starts where it ends: in "one two" by words, offset
// 1 gives 0 to 3 and then the space, 3 to 4. A piece that reaches the end has none after it.
QString AccessibleRichTextBox::textAfterOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    int start = 0, end = 0;
    if (!pieceAt(offset, boundaryType, &start, &end) || end >= characterCount() ||
        !pieceAt(end, boundaryType, &start, &end))
        return QString();
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

// ---- geometry and looks ---------------------------------------------------------------------

QRect AccessibleRichTextBox::characterRect(int offset) const
{
    const EditorView &e = view();
    const int byte = byteOf(offset);
    const int x = sci::pointX(e, byte);
    const int y = sci::pointY(e, byte);
    const int height = sci::textHeight(e, sci::lineFromByte(e, byte));
    const int next = sci::positionAfter(e, byte);
    const int nextX = sci::pointX(e, next);
    const int nextY = sci::pointY(e, next);
    // The width is the distance to the next character: x 40 and 48 give 8. A line break has its
    // next character on another row, and the end of the text has none, so half the line height
    // stands in, 9 for a height of 18.
    const int width = nextY == y && nextX > x ? nextX - x : height / 2;
    return QRect(e.viewport()->mapToGlobal(QPoint(x, y)), QSize(width, height));
}

int AccessibleRichTextBox::offsetAtPoint(const QPoint &point) const
{
    const EditorView &e = view();
    const QPoint p = e.viewport()->mapFromGlobal(point);
    const int byte = sci::positionFromPointClose(e, p.x(), p.y());
    // A negative position means that no character is near the point, and goes back as -1.
    return byte < 0 ? -1 : m_positions.characterOffset(int(byte));
}

void AccessibleRichTextBox::scrollToSubstring(int startIndex, int endIndex)
{
    // Scintilla puts the last position given first when the range does not fit, so the start is
    // the end that stays in view.
    sci::scrollRange(view(), byteOf(endIndex), byteOf(startIndex));
}

QString AccessibleRichTextBox::attributes(int offset, int *startOffset, int *endOffset) const
{
    // The looks of the one character: a run of them would need a walk through the styles.
    *startOffset = offset;
    *endOffset = offset + 1;
    const RichTextBox &e = *editor();
    // formatAt counts in the box's own positions, so the offset goes to a byte and from there
    // through toChar.
    const CharFormat format = e.formatAt(m_positions.toChar(byteOf(offset)));
    QString family = format.font;
    // The backslash must come first, or those added before the other characters would be doubled
    // in turn.
    for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
        family.replace(special, QStringLiteral("\\") + special);
    // All values go in with one arg call, so a "%1" within a font's name is not taken for a place
    // to fill.
    return QStringLiteral(
               "color:%1;background-color:%2;font-family:\"%3\";font-size:%4pt;font-weight:%5;"
               "font-style:%6;")
               .arg(rgb(format.colour), rgb(e.BackColor()), family,
                    QString::number(format.pointSize),
                    format.bold ? QStringLiteral("bold") : QStringLiteral("normal"),
                    format.italic ? QStringLiteral("italic") : QStringLiteral("normal")) +
           (format.underline ? QStringLiteral("text-underline-type:single;") : QString());
}

// ---- editing ----------------------------------------------------------------------------

void AccessibleRichTextBox::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void AccessibleRichTextBox::insertText(int offset, const QString &text)
{
    // An empty range, so nothing is removed.
    replaceText(offset, offset, text);
}

void AccessibleRichTextBox::replaceText(int startOffset, int endOffset, const QString &text)
{
    // Through the editor's own selection, so the text is stored and guarded as if typed.
    RichTextBox &e = *editor();
    // The ends may come in either order. Both are converted before the selection or the text is
    // touched, since an edit would shift the positions.
    const int start = m_positions.toChar(byteOf(std::min(startOffset, endOffset)));
    const int end = m_positions.toChar(byteOf(std::max(startOffset, endOffset)));
    // The start is set first because the length counts from it; setSelText then replaces what is
    // selected.
    e.setSelStart(start);
    e.setSelLength(end - start);
    e.setSelText(text);
}
