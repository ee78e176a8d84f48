// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/AccessibleEdits.h"
#include "editor/ColourIndicator.h"
#include "editor/ContentSwap.h"
#include "editor/PositionMap.h"
#include "editor/StyleGate.h"
#include "editor/StyleTable.h"
#include "editor/TypedStyle.h"
#include "editor/UndoLooks.h"
#include "richtext/CharFormat.h"
#include "richtext/ColourValue.h"
#include "text/TextEncoding.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QsciScintilla;
struct StyledText;

// The editor's document without its widget: the text Scintilla holds, and the rules that
// keep its looks, positions, encoding and undo history in step. Its parts: the style table
// (looks to Scintilla styles), the style gate (styles not yet written, and the one way to
// read styles), the undo looks, the position map and the accessible events.
//
// Positions here are Scintilla's, bytes of UTF-8, unless a name says otherwise; the
// widget's face converts its UTF-16 positions through positions().
//
// Every change Scintilla makes is told to onModified before it happens: text typed, undone
// or dropped takes its looks there. Text the document inserts itself (the bulk paths
// below) is styled by its inserter right after.
//
// Reading looks may first write styles that wait (see StyleGate), so the readers of looks
// are not const; the widget's face, whose getters are, holds its document as a Qt widget
// holds its QTextDocument.
class EditorDocument : public QObject
{
public:
    explicit EditorDocument(QsciScintilla &editor);
    ~EditorDocument() override;

    StyleTable &styles() { return m_styles; }
    const StyleTable &styles() const { return m_styles; }
    const PositionMap &positions() const { return m_positions; }
    // Bytes held for the looks of text that undo or redo may bring back.
    std::size_t undoLooksBytes() const { return m_undoLooks.bytesHeld(); }

    int length() const;
    // The text of the bytes [start, end), and of the whole document.
    QString text(int start, int end) const;
    QString text() const { return text(0, length()); }
    static QString decode(const char *bytes, int length);

    // Counts changes to the text, so that work which lets other events in between its
    // pieces sees whether they changed it.
    quint64 changes() const { return m_changes; }

    // What changed, in bytes, for a copy of the text kept elsewhere (recovery): an insertion
    // or removal told before it happens, looks changed without the text told after, and
    // the whole content replaced.
    struct Change
    {
        enum Kind { Insert, Remove, Looks, Whole } kind;
        int position;
        int length;
    };
    void setChangeObserver(std::function<void(const Change &)> observer)
    {
        m_observer = std::move(observer);
    }

    // ---- the file's encoding ---------------------------------------------------------
    TextEncoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding encoding) { m_encoding = encoding; }
    // The loaded file held NUL bytes, or bytes that no encoding read here takes as text.
    bool isNotText() const { return m_notText; }
    // The loaded file is not text, and saving would write some of its line breaks
    // differently: a plain Save changes it.
    bool saveChangesNotText() const { return m_notText && m_lineBreaksChange; }
    // The text in the file's encoding, with CR LF line breaks; false with *error when the
    // encoding cannot hold it.
    bool fileBytes(QByteArray *bytes, QString *error) const;
    std::optional<char32_t> unstorableCharacter() const;
    static QString unstorableMessage(TextEncoding encoding, char32_t character);

    // ---- the whole content -------------------------------------------------------------
    // Replaces the whole content (see ContentSwap).
    ContentSwap &content() { return m_content; }
    // After a content replacement that left every byte in style 0 (a plain load), and with the
    // file's encoding, whether it looked like text and whether saving changes its line
    // breaks.
    void loadedPlain(TextEncoding encoding, bool notText, bool lineBreaksChange);
    // After a content replacement with characters (a markup load): saved as UTF-8 from then on.
    void loadedCharacters();
    // Replaces the whole content with plain text in the default format.
    void setPlainText(const QString &text);

    // ---- looks -------------------------------------------------------------------------
    // The look of the character before bytePos, or the plain look at the start.
    CharFormat formatBefore(int bytePos);
    // The look of the character at bytePos, in the colour it shows; the plain look past
    // the end.
    CharFormat formatAt(int bytePos);
    // The colour of the selection [start, end)'s first character, or of the text typed
    // next when it is empty.
    ColourValue selectionColour(int start, int end);
    // The style of text typed or inserted at bytePos: the one waiting there, else that of
    // the character before it (after it at the start), else the plain look (style 0).
    int insertionStyle(int bytePos);
    // Writes the waiting styles of [from, to), for readers that go through Scintilla itself.
    void settleStyles(int from, int to) { m_gate.settle(from, to); }
    // The style number of each byte of [from, to), waiting ones included, into out.
    void copyStyles(int from, int to, char *out);
    // Forgets the style waiting for the text typed next.
    void forgetTypedStyle() { m_typed.clear(); }
    // Recolours [start, end); with an empty range, the colour of the text typed next.
    void recolour(int start, int end, ColourValue colour);
    // Gives every character the colour colourOfByte[its first byte], keeping the rest of
    // its look (see RichTextBox::recolourByByte).
    void recolourByByte(const std::array<ColourValue, 256> &colourOfByte);

    // ---- styled text -------------------------------------------------------------------
    // The text and spans of the bytes [start, end), without the looks; with them.
    StyledText styledBytes(int start, int end);
    StyledText styledText(int start, int end);
    // The bytes of content, and a style for each: styleOf holds the style of each look
    // (format number), -1 for looks without one yet; those that content uses are handed
    // out together.
    // Where a look's colour has no style of its own, *colours gets the run.
    void encodeStyled(const StyledText &content, std::vector<int> &styleOf, QByteArray *bytes,
                      std::vector<char> *styles, std::vector<ColourRun> *colours);
    // Replaces the selection with styled text, plain text in the look at its start, or
    // bytes with a style each; the insertion point ends after them.
    void replaceSelection(const StyledText &content);
    void replaceSelection(const QString &text);
    void replaceSelection(const QByteArray &bytes, const std::vector<char> &styles,
                          const std::vector<ColourRun> &colours = {});
    // Inserts n bytes at pos in the given styles, one per byte (the bulk path: the text
    // takes no look of its own on the way in).
    void insertStyled(int pos, const char *bytes, int n, const char *styles,
                      const std::vector<ColourRun> &colours = {});
    // Replaces each of the byte ranges (ascending, apart, none empty) with the bytes with,
    // as one edit: the new characters take the look of the first character each range
    // replaces, in the colour colourOfByte gives their first byte. Returns how far the end
    // of the last range moved.
    int replaceRanges(const std::vector<std::pair<int, int>> &ranges, const QByteArray &with,
                      const std::array<ColourValue, 256> &colourOfByte);
    // Every look the characters of [start, end) show, numbered as styledBytes numbers
    // them: a style's own look by its number, one shown in another colour after them.
    QList<CharFormat> looksFor(int start, int end);

    // Entries of Scintilla's position cache for a small text, and from how many bytes of
    // text on the larger number.
    static constexpr int kFewPositions = 1024;
    static constexpr int kManyPositions = 65536;
    static constexpr qint64 kManyPositionsFrom = 256 << 10;

private:
    void prepare();
    // The document's side of a content swap.
    void leaveContent();
    void contentReplaced(bool ok);
    // The colours shown over the styles of [pos, pos + n), just inserted or restyled.
    void showColours(int pos, int n, const std::vector<ColourRun> &colours);
    // Insertions are told after the bytes are in too while a range shows a colour of its
    // own: typed text then takes the colour it should (see onModified).
    void updateEventMask();
    // The colour text typed at bytePos is to show over its pending style, if any.
    std::optional<ColourValue> pendingColourAt(int bytePos) const;
    // The colour of its own text inserted at bytePos takes, as insertionStyle its style.
    std::optional<ColourValue> insertionColour(int bytePos) const;
    void setPendingColour(int bytePos, std::optional<ColourValue> colour);
    // A large text gets a position cache to match; small ones keep the small one.
    void growPositionCache(qint64 textBytes);
    void onModified(int position, int modificationType, const char *text, int length,
                    int linesAdded, int line, int foldNow, int foldPrev, int token,
                    int annotationLines);
    // After a plain load every byte has style 0 until something styles or edits the text.
    bool stylesAllDefault() const;

    QsciScintilla &m_editor;
    StyleTable m_styles;
    StyleGate m_gate;
    TypedStyle m_typed;
    PositionMap m_positions;
    AccessibleEdits m_accessible;
    // The looks of text that undo and redo bring back.
    UndoLooks m_undoLooks;
    TextEncoding m_encoding;
    bool m_notText = false;
    bool m_lineBreaksChange = false;
    // While the content is replaced: the old document's colours, to put back.
    std::optional<ColourIndicator> m_previousColours;
    // Set by a plain load, when every byte has style 0; recolourByByte then need not read
    // the styles (see stylesAllDefault).
    bool m_loadedPlain = false;
    bool m_bulk = false; // inserting text that is styled afterwards by the inserter
    bool m_manyPositions = false; // the position cache has grown for a large text
    ColourIndicator m_colours;
    ContentSwap m_content;
    int m_pendingColourPos = -1;
    std::optional<ColourValue> m_pendingColour;
    // What the text being inserted is to show once it is in: nothing to do, no colour of
    // its own, or a colour.
    bool m_colourAfterInsert = false;
    int m_insertPos = 0, m_insertLength = 0;
    std::optional<ColourValue> m_insertColour;
    quint64 m_changes = 0;
    std::function<void(const Change &)> m_observer;
    void tell(Change::Kind kind, int position, int length)
    {
        // What shows while the content is replaced (the first lines of a load) is not yet
        // the document's.
        if (m_observer && !m_content.replacing())
            m_observer(Change{kind, position, length});
    }
};
