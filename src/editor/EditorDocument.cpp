// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorDocument.h"

#include "editor/ScintillaCalls.h"
#include "richtext/StyledText.h"
#include "text/LineBreaks.h"

#include <Qsci/qsciscintilla.h>

#include <QStringDecoder>

#include <algorithm>
#include <utility>

EditorDocument::EditorDocument(QsciScintilla &editor)
    : m_editor(editor)
    , m_styles(editor)
    , m_gate(editor)
    , m_positions(editor)
    , m_accessible(editor, m_positions)
    , m_undoLooks(editor, m_gate)
    , m_file(editor)
    , m_positionCache(editor)
    , m_colours(editor)
    , m_codec(editor, m_styles, m_gate, m_colours)
    , m_content(editor, {[this] { leaveContent(); }, [this] { prepare(); },
                         [this](bool ok) { contentReplaced(ok); }})
{
    prepare();
    // The notices before each change, not after: on those after, QScintilla counts the
    // characters from the document's start for its accessibility events (a walk of the
    // whole text a key at the end of a huge script); AccessibleEdits raises them instead.
    updateEventMask();
    connect(&editor, &QsciScintillaBase::SCN_MODIFIED, this, &EditorDocument::onModified);
    // After onModified, which may just have asked for the notice after this insertion.
    connect(&editor, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int modificationType) {
        if ((modificationType & QsciScintillaBase::SC_MOD_BEFOREINSERT) &&
            (sci::modEventMask(m_editor) & QsciScintillaBase::SC_MOD_INSERTTEXT))
            m_accessible.toldAfterInsert();
    });
    connect(&editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this] { m_accessible.updated(); });
    connect(&editor, &QsciScintillaBase::SCN_STYLENEEDED, this,
            [this](int position) { m_gate.styleNeeded(position); });
    m_styles.setUsageScan([this](std::vector<bool> &used) {
        m_gate.forEachStyledPiece(0, length(), [&](const sci::StyledPiece &piece) {
            for (int i = 0; i < piece.n; ++i)
                used[size_t(piece.style(i))] = true;
        });
        if (const int pending = m_typed.style(); pending >= 0)
            used[size_t(pending)] = true;
    });
}

EditorDocument::~EditorDocument() = default;

void EditorDocument::updateEventMask()
{
    // Told after an insertion as well only while a range shows a colour of its own.
    sci::setModEventMask(
        m_editor,
        QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE |
            QsciScintillaBase::SC_MOD_CONTAINER | // the markers of UndoRun
            (m_colours.wantsInsertNotices() ? QsciScintillaBase::SC_MOD_INSERTTEXT : 0));
}

void EditorDocument::showColours(int pos, int n, const std::vector<ColourRun> &colours)
{
    if (m_colours.show(pos, n, colours) && sci::modEventMask(m_editor) != 0)
        updateEventMask();
}

int EditorDocument::insertBulk(const std::function<int()> &insert, const char *styles, int n,
                               const std::vector<ColourRun> &colours)
{
    const bool bulk = std::exchange(m_bulk, true);
    const int start = insert();
    m_bulk = bulk;
    sci::setStyles(m_editor, start, styles, n);
    showColours(start, n, colours);
    return start;
}

void EditorDocument::prepare()
{
    sci::setCodePageUtf8(m_editor);
    m_positions.attach();
    sci::setContainerLexer(m_editor);
    sci::setLineBreaksCrLf(m_editor);
}

int EditorDocument::length() const
{
    return sci::length(m_editor);
}

QString EditorDocument::decode(const char *bytes, int length)
{
    // A leading U+FEFF (a byte order mark) is a character of the document with a position
    // of its own: fromUtf8 would drop it and shift every position after it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, length));
}

QString EditorDocument::text(int start, int end) const
{
    return decode(sci::rangePointer(m_editor, start, end - start), end - start);
}

// ---- the whole content ---------------------------------------------------------------------

void EditorDocument::leaveContent()
{
    m_accessible.flush(); // read from the old document
    m_previousColours = m_colours;
    m_colours.reset();
    m_bulk = true;
}

void EditorDocument::contentReplaced(bool ok)
{
    if (!ok)
        m_colours = *m_previousColours;
    m_previousColours.reset();
    updateEventMask();
    m_bulk = false;
    if (!ok)
        return;
    ++m_changes;
    tell(Change::Whole, 0, length());
    m_loadedPlain = false;
    m_positionCache.grow(length());
    m_gate.clear();
    m_typed.clear();
    m_undoLooks.clear();
}

void EditorDocument::loadedPlain(TextEncoding encoding, bool notText, bool lineBreaksChange)
{
    m_file.loaded(encoding, notText, lineBreaksChange);
    m_loadedPlain = true;
}

void EditorDocument::setPlainText(const QString &text)
{
    m_content.replace([&] {
        const QByteArray bytes = toCrLf(text).toUtf8();
        m_content.append(bytes.constData(), bytes.size());
        sci::fillStyle(m_editor, 0, length(), 0);
        return true;
    });
}

// ---- looks -----------------------------------------------------------------------------------

CharFormat EditorDocument::formatBefore(int bytePos)
{
    return bytePos > 0 ? formatAt(bytePos - 1) : m_styles.format(0);
}

CharFormat EditorDocument::formatAt(int bytePos)
{
    if (bytePos >= length())
        return m_styles.format(0);
    CharFormat f = m_styles.format(m_gate.styleAt(bytePos));
    if (const std::optional<ColourValue> shown = m_colours.colourAt(bytePos))
        f.colour = *shown;
    return f;
}

ColourValue EditorDocument::selectionColour(int start, int end)
{
    if (start == end) {
        const int pending = m_typed.at(start);
        if (pending < 0)
            return formatBefore(start).colour;
        return m_typed.colourAt(start).value_or(m_styles.format(pending).colour);
    }
    return formatAt(start).colour;
}

int EditorDocument::insertionStyle(int bytePos)
{
    if (const int pending = m_typed.at(bytePos); pending >= 0)
        return pending;
    if (bytePos > 0)
        return m_gate.styleAt(bytePos - 1);
    return bytePos < length() ? m_gate.styleAt(bytePos) : 0;
}

void EditorDocument::recolour(int start, int end, ColourValue colour)
{
    if (start == end) {
        // The text typed next: the look at the insertion point in the new colour.
        const int pending = m_typed.at(start);
        CharFormat f = pending >= 0 ? m_styles.format(pending) : formatBefore(start);
        f.colour = colour;
        const int style = m_styles.styleFor(f);
        const bool shown = m_styles.format(style).colour == colour;
        m_typed.set(style, start, shown ? std::nullopt : std::optional<ColourValue>(colour));
        return;
    }
    m_undoLooks.recolouring(start, end);
    // Recolour each style in the selection once, then restyle it in large pieces.
    std::array<int, StyleTable::kStyleCount> recoloured;
    recoloured.fill(-1);
    std::vector<char> out;
    bool colourOfItsOwn = false;
    m_gate.forEachStyledPiece(start, end, [&](const sci::StyledPiece &piece) {
        out.resize(size_t(piece.n));
        for (int i = 0; i < piece.n; ++i) {
            const int old = piece.style(i);
            if (recoloured[size_t(old)] < 0) {
                CharFormat f = m_styles.format(old);
                f.colour = colour;
                recoloured[size_t(old)] = m_styles.styleFor(f);
                colourOfItsOwn |= m_styles.format(recoloured[size_t(old)]).colour != colour;
            }
            out[size_t(i)] = char(recoloured[size_t(old)]);
        }
        sci::setStyles(m_editor, piece.pos, out.data(), piece.n);
    });
    // Styles too few for the colour: the range shows it over them.
    showColours(start, end - start,
                colourOfItsOwn ? std::vector<ColourRun>{{0, end - start, colour}}
                               : std::vector<ColourRun>{});
    // Text typed over the selection takes the look of its first character.
    m_typed.set(m_gate.styleAt(start), start, m_colours.colourAt(start));
    tell(Change::Looks, start, end - start);
}

// After a plain load every byte has style 0 until something styles or edits the text:
// styling leaves Scintilla's end of styling past 0, and an edit that could pull it back
// leaves something to undo or redo.
bool EditorDocument::stylesAllDefault() const
{
    return m_loadedPlain && sci::endStyled(m_editor) == 0 && !sci::canUndo(m_editor) &&
           !sci::canRedo(m_editor);
}

void EditorDocument::recolourByByte(const std::array<ColourValue, 256> &colourOfByte)
{
    const int n = length();
    if (n == 0)
        return;
    tell(Change::Looks, 0, n);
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
    m_colours.clear(0, n);
    if (plain) {
        // With every byte in style 0 the new style depends on the byte alone: no need to
        // read the styles, which costs as much as writing them.
        std::array<char, 256> styleOfByte{};
        for (int b = 0; b < 256; ++b)
            styleOfByte[size_t(b)] = char(styleOf(0, b));
        m_gate.deferAll(n, styleOfByte);
        return;
    }
    std::vector<char> out;
    m_gate.forEachStyledPiece(0, n, [&](const sci::StyledPiece &piece) {
        out.resize(size_t(piece.n));
        for (int i = 0; i < piece.n; ++i)
            out[size_t(i)] = char(styleOf(piece.style(i), piece.byte(i)));
        sci::setStyles(m_editor, piece.pos, out.data(), piece.n);
    });
}

// Text inserted by Scintilla itself (typing, undo, drops) arrives in style 0; give it the
// look a rich-text box would: the pending one, or that of the character before it. Told
// before the bytes are in, so the style waits in the gate until the text is read or drawn.
void EditorDocument::onModified(int position, int modificationType, const char *, int length, int,
                                int, int, int, int, int)
{
    // Whatever came before is in by now.
    m_accessible.flush();
    if (modificationType & QsciScintillaBase::SC_MOD_CONTAINER)
        return; // a marker in the history: no text changes
    if (modificationType & QsciScintillaBase::SC_MOD_INSERTTEXT) {
        // The text is in: it shows the colour it was to take.
        m_colours.inserted(position, length);
        return;
    }
    ++m_changes;
    if (modificationType & QsciScintillaBase::SC_MOD_BEFOREINSERT)
        m_positionCache.grow(qint64(this->length()) + length);
    // Styles that undo or redo gave the text it brought back are written once it is in.
    m_gate.settleInserted();
    if (modificationType & QsciScintillaBase::SC_MOD_BEFOREDELETE) {
        tell(Change::Remove, position, length);
        m_undoLooks.beforeChange(position, length, modificationType);
        m_accessible.beforeDelete(position, length);
        m_gate.deleted(position, length);
        return;
    }
    if (!(modificationType & QsciScintillaBase::SC_MOD_BEFOREINSERT))
        return;
    tell(Change::Insert, position, length);
    m_undoLooks.beforeChange(position, length, modificationType);
    m_accessible.beforeInsert(position, length);
    if (m_bulk) {
        m_gate.inserted(position, length);
        return;
    }
    // Text that undo or redo brings back takes the looks it had.
    if (m_undoLooks.inserting(position, length, modificationType)) {
        m_gate.insertedThen(position, length, [this] { m_undoLooks.broughtBack(); });
        m_typed.clear();
        // Undo keeps styles, not the indicator: the text shows its style's colour rather
        // than a neighbour's.
        m_colours.inserting(position, length, std::nullopt);
        return;
    }
    const int style = insertionStyle(position);
    if (m_colours.inserting(position, length,
                            m_colours.insertionColour(position, this->length(), m_typed)))
        updateEventMask();
    m_typed.clear();
    m_gate.inserted(position, length, style);
}

void EditorDocument::replaceSelection(const StyledText &content)
{
    std::vector<int> styleOf(size_t(content.formats.size()), -1);
    QByteArray bytes;
    std::vector<char> styles;
    std::vector<ColourRun> colours;
    m_codec.encode(content, styleOf, &bytes, &styles, &colours);
    const int n = int(bytes.size());
    const int start =
        insertBulk([&] { return sci::replaceSelection(m_editor, bytes.constData(), bytes.size()); },
                   styles.data(), n, colours);
    m_typed.clear();
    sci::setSelection(m_editor, start + n, start + n);
}

void EditorDocument::replaceSelection(const QString &text)
{
    const QByteArray bytes = toCrLf(text).toUtf8();
    const int end =
        sci::replaceSelection(m_editor, bytes.constData(), bytes.size()) + int(bytes.size());
    sci::setSelection(m_editor, end, end);
}

void EditorDocument::insertStyled(int pos, const char *bytes, int n, const char *styles,
                                  const std::vector<ColourRun> &colours)
{
    insertBulk(
        [&] {
            sci::insertAt(m_editor, pos, bytes, n);
            return pos;
        },
        styles, n, colours);
}

void EditorDocument::copyStyles(int from, int to, char *out)
{
    m_gate.forEachStyledPiece(from, to, [&out](const sci::StyledPiece &piece) {
        for (int i = 0; i < piece.n; ++i)
            *out++ = char(piece.style(i));
    });
}
