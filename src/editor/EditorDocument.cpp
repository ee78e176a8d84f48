// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorDocument.h"

#include "editor/ScintillaCalls.h"
#include "richtext/StyledText.h"
#include "text/LineBreaks.h"
#include "text/Utf8.h"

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
    , m_colours(editor)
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
            (m_colours.inUse() || m_colourAfterInsert ? QsciScintillaBase::SC_MOD_INSERTTEXT : 0));
}

void EditorDocument::showColours(int pos, int n, const std::vector<ColourRun> &colours)
{
    if (colours.empty() && !m_colours.inUse())
        return;
    // Inserted text may have joined a neighbour's range.
    m_colours.clear(pos, n);
    for (const ColourRun &run : colours)
        m_colours.paint(pos + run.start, run.n, run.colour);
    if (m_colours.inUse() && sci::modEventMask(m_editor) != 0)
        updateEventMask();
}

std::optional<ColourValue> EditorDocument::pendingColourAt(int bytePos) const
{
    if (m_typed.at(bytePos) < 0 || m_pendingColourPos != bytePos)
        return std::nullopt;
    return m_pendingColour;
}

void EditorDocument::setPendingColour(int bytePos, std::optional<ColourValue> colour)
{
    m_pendingColourPos = bytePos;
    m_pendingColour = colour;
}

QList<CharFormat> EditorDocument::looksFor(int start, int end)
{
    const int firstLook = StyleTable::kStyleCount;
    m_colours.forEachRun(start, end, [&](int a, int b, std::optional<ColourValue> colour) {
        if (!colour)
            return;
        m_gate.forEachStyledPiece(a, b, [&](const sci::StyledPiece &piece) {
            for (int i = 0; i < piece.n; ++i)
                m_colours.lookOf(piece.style(i), *colour, m_styles.format(piece.style(i)),
                                 firstLook);
        });
    });
    QList<CharFormat> looks(m_styles.formats().begin(), m_styles.formats().end());
    looks += m_colours.extraLooks();
    return looks;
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

// ---- the file's encoding ---------------------------------------------------------------

bool EditorDocument::fileBytes(QByteArray *bytes, QString *error) const
{
    const int n = length();
    char32_t unstorable = 0;
    if (!m_encoding.fileBytes(QByteArrayView(sci::rangePointer(m_editor, 0, n), n), bytes,
                              &unstorable)) {
        *error =
            unstorableMessage(m_encoding, unstorable) + QStringLiteral(" Nothing was written.");
        return false;
    }
    return true;
}

std::optional<char32_t> EditorDocument::unstorableCharacter() const
{
    const int n = length();
    return m_encoding.unstorableCharacter(QByteArrayView(sci::rangePointer(m_editor, 0, n), n));
}

QString EditorDocument::unstorableMessage(TextEncoding encoding, char32_t character)
{
    return QStringLiteral("The text holds characters that %1 cannot store, such as \"%2\" (U+%3).")
        .arg(encoding.name(), QString::fromUcs4(&character, 1),
             QString::number(uint(character), 16).toUpper().rightJustified(4, QLatin1Char('0')));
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
    growPositionCache(length());
    m_gate.clear();
    m_typed.clear();
    m_undoLooks.clear();
}

void EditorDocument::growPositionCache(qint64 textBytes)
{
    if (m_manyPositions || textBytes < kManyPositionsFrom)
        return;
    // Wrapping measures every line in runs of one style. Runs shorter than 30 bytes are
    // kept in the position cache; 1024 entries are far fewer than the distinct tokens of
    // a large script (a shown 20 MB script was idle after 4.7 s instead of 2.2 s). An
    // entry holds at most about 180 bytes, and 16 when empty.
    m_manyPositions = true;
    sci::setPositionCache(m_editor, kManyPositions);
}

void EditorDocument::loadedPlain(TextEncoding encoding, bool notText, bool lineBreaksChange)
{
    m_encoding = encoding;
    m_notText = notText;
    m_lineBreaksChange = lineBreaksChange;
    m_loadedPlain = true;
}

void EditorDocument::loadedCharacters()
{
    m_encoding = TextEncoding::Utf8;
    m_notText = false;
    m_lineBreaksChange = false;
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
        return pendingColourAt(start).value_or(m_styles.format(pending).colour);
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

std::optional<ColourValue> EditorDocument::insertionColour(int bytePos) const
{
    if (m_typed.at(bytePos) >= 0)
        return pendingColourAt(bytePos);
    if (bytePos > 0)
        return m_colours.colourAt(bytePos - 1);
    return bytePos < length() ? m_colours.colourAt(bytePos) : std::nullopt;
}

void EditorDocument::recolour(int start, int end, ColourValue colour)
{
    if (start == end) {
        // The text typed next: the look at the insertion point in the new colour.
        const int pending = m_typed.at(start);
        CharFormat f = pending >= 0 ? m_styles.format(pending) : formatBefore(start);
        f.colour = colour;
        const int style = m_styles.styleFor(f);
        m_typed.set(style, start);
        const bool shown = m_styles.format(style).colour == colour;
        setPendingColour(start, shown ? std::nullopt : std::optional<ColourValue>(colour));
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
    m_typed.set(m_gate.styleAt(start), start);
    setPendingColour(start, m_colours.colourAt(start));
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
        if (std::exchange(m_colourAfterInsert, false) && position == m_insertPos &&
            length == m_insertLength) {
            m_colours.clear(position, length);
            if (m_insertColour)
                m_colours.paint(position, length, *m_insertColour);
        }
        return;
    }
    ++m_changes;
    if (modificationType & QsciScintillaBase::SC_MOD_BEFOREINSERT)
        growPositionCache(qint64(this->length()) + length);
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
        m_colourAfterInsert = m_colours.inUse();
        m_insertPos = position;
        m_insertLength = length;
        m_insertColour.reset();
        return;
    }
    const int style = insertionStyle(position);
    const std::optional<ColourValue> colour = insertionColour(position);
    m_colourAfterInsert = m_colours.inUse() || colour;
    m_insertPos = position;
    m_insertLength = length;
    m_insertColour = colour;
    if (m_colourAfterInsert)
        updateEventMask();
    m_typed.clear();
    m_gate.inserted(position, length, style);
}

// ---- styled text -------------------------------------------------------------------------

StyledText EditorDocument::styledText(int start, int end)
{
    StyledText out = styledBytes(start, std::max(start, end));
    // A look per style number, then those shown in colours of their own.
    out.formats = QList<CharFormat>(m_styles.formats().begin(), m_styles.formats().end());
    out.formats += m_colours.extraLooks();
    return out;
}

StyledText EditorDocument::styledBytes(int start, int end)
{
    StyledText out;
    if (end <= start)
        return out;
    m_gate.settle(start, end);
    out.text = text(start, end);

    // Where a range shows a colour over its style, the look is the style's in that colour.
    struct Shown
    {
        int end;
        std::optional<ColourValue> colour;
    };
    std::vector<Shown> shown;
    m_colours.forEachRun(start, end, [&](int, int b, std::optional<ColourValue> colour) {
        shown.push_back(Shown{b, colour});
    });
    size_t run = 0;

    // A character's look is that of its first byte; positions count UTF-16 code units.
    qsizetype units = 0;
    int last = -1;
    m_gate.forEachStyledPiece(start, end, [&](const sci::StyledPiece &piece) {
        for (int i = 0; i < piece.n; ++i) {
            const unsigned char byte = piece.byte(i);
            if (isUtf8Continuation(byte))
                continue;
            int look = piece.style(i);
            while (run + 1 < shown.size() && shown[run].end <= piece.pos + i)
                ++run;
            if (run < shown.size() && shown[run].colour)
                look = m_colours.lookOf(look, *shown[run].colour, m_styles.format(look),
                                        StyleTable::kStyleCount);
            if (look != last) {
                out.spans.push_back(StyledSpan{units, look});
                last = look;
            }
            units += qsizetype(utf16UnitsOf(byte));
        }
    });
    // Should the bytes not be the UTF-8 they are meant to be, keep every span inside the text.
    while (!out.spans.empty() && out.spans.back().start >= out.text.size())
        out.spans.pop_back();
    return out;
}

void EditorDocument::encodeStyled(const StyledText &original, std::vector<int> &styleOf,
                                  QByteArray *bytes, std::vector<char> *styles,
                                  std::vector<ColourRun> *colours)
{
    colours->clear();
    const StyledText content = original.withCrLf();
    *bytes = content.text.toUtf8();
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
    // The colour the current span shows over its style, when the style lacks it.
    std::optional<ColourValue> own;
    int ownFrom = 0;
    const qsizetype n = bytes->size();
    const char *in = bytes->constData();
    char *out = styles->data();
    const auto endOwn = [&](qsizetype at) {
        if (own && at > ownFrom) {
            if (!colours->empty() && colours->back().start + colours->back().n == ownFrom &&
                colours->back().colour == *own)
                colours->back().n += int(at) - ownFrom;
            else
                colours->push_back(ColourRun{ownFrom, int(at) - ownFrom, *own});
        }
        own.reset();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        if (!isUtf8Continuation(byte)) {
            bool changed = false;
            int format = -1;
            while (span < content.spans.size() && content.spans[span].start <= units) {
                format = content.spans[span].format;
                style = char(styleOf[size_t(format)]);
                ++span;
                changed = true;
            }
            if (changed) {
                endOwn(i);
                const ColourValue wanted = content.formats[format].colour;
                if (m_styles.format(static_cast<unsigned char>(style)).colour != wanted) {
                    own = wanted;
                    ownFrom = int(i);
                }
            }
            units += qsizetype(utf16UnitsOf(byte));
        }
        out[i] = style;
    }
    endOwn(n);
}

void EditorDocument::replaceSelection(const StyledText &content)
{
    std::vector<int> styleOf(size_t(content.formats.size()), -1);
    QByteArray bytes;
    std::vector<char> styles;
    std::vector<ColourRun> colours;
    encodeStyled(content, styleOf, &bytes, &styles, &colours);
    replaceSelection(bytes, styles, colours);
}

void EditorDocument::replaceSelection(const QString &text)
{
    const QByteArray bytes = toCrLf(text).toUtf8();
    const int end =
        sci::replaceSelection(m_editor, bytes.constData(), bytes.size()) + int(bytes.size());
    sci::setSelection(m_editor, end, end);
}

void EditorDocument::replaceSelection(const QByteArray &bytes, const std::vector<char> &styles,
                                      const std::vector<ColourRun> &colours)
{
    const bool bulk = std::exchange(m_bulk, true);
    const int start = sci::replaceSelection(m_editor, bytes.constData(), bytes.size());
    m_bulk = bulk;
    sci::setStyles(m_editor, start, styles.data(), int(styles.size()));
    showColours(start, int(bytes.size()), colours);
    m_typed.clear();
    const int end = start + int(bytes.size());
    sci::setSelection(m_editor, end, end);
}

void EditorDocument::insertStyled(int pos, const char *bytes, int n, const char *styles,
                                  const std::vector<ColourRun> &colours)
{
    const bool bulk = std::exchange(m_bulk, true);
    sci::insertAt(m_editor, pos, bytes, n);
    m_bulk = bulk;
    sci::setStyles(m_editor, pos, styles, n);
    showColours(pos, n, colours);
}

void EditorDocument::copyStyles(int from, int to, char *out)
{
    m_gate.forEachStyledPiece(from, to, [&out](const sci::StyledPiece &piece) {
        for (int i = 0; i < piece.n; ++i)
            *out++ = char(piece.style(i));
    });
}
