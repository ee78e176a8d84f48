// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/AccessibleEdits.h"
#include "editor/ColourIndicator.h"
#include "editor/EditorSizes.h"
#include "editor/FileFacts.h"
#include "editor/ContentSwap.h"
#include "editor/PositionMap.h"
#include "editor/StyleGate.h"
#include "editor/StyleTable.h"
#include "editor/StyledTextCodec.h"
#include "editor/TypedStyle.h"
#include "editor/UndoLooks.h"
#include "richtext/CharFormat.h"
#include "richtext/ColourValue.h"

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
// read styles), the colour indicator (colours no style carries), the styled-text codec,
// the file facts, the undo looks, the position map and the accessible events.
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

    // The file's encoding, and whether it looked like text.
    FileFacts &file() { return m_file; }
    const FileFacts &file() const { return m_file; }

    // ---- the whole content -------------------------------------------------------------
    // Replaces the whole content (see ContentSwap).
    ContentSwap &content() { return m_content; }
    // After a content replacement that left every byte in style 0 (a plain load), and with the
    // file's encoding, whether it looked like text and whether saving changes its line
    // breaks.
    void loadedPlain(TextEncoding encoding, bool notText, bool lineBreaksChange);
    // After a replaceContent with characters (a markup load): saved as UTF-8 from then on.
    void loadedCharacters() { m_file.loadedCharacters(); }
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
    // Styled text out of the document and bytes with styles for it.
    StyledTextCodec &codec() { return m_codec; }
    // Replaces the selection with styled text, or plain text in the look at its start; the
    // insertion point ends after it.
    void replaceSelection(const StyledText &content);
    void replaceSelection(const QString &text);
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

private:
    void prepare();
    // The one way bulk text goes in: insert puts its n bytes in and gives where they
    // start; they take styles, one per byte, and the colours shown over them. Scintilla
    // gives them no look of their own on the way in.
    int insertBulk(const std::function<int()> &insert, const char *styles, int n,
                   const std::vector<ColourRun> &colours);
    // The document's side of a content swap.
    void leaveContent();
    void contentReplaced(bool ok);
    // The colours shown over the styles of [pos, pos + n), just inserted or restyled.
    void showColours(int pos, int n, const std::vector<ColourRun> &colours);
    // Insertions are told after the bytes are in too while a range shows a colour of its
    // own: typed text then takes the colour it should (see onModified).
    void updateEventMask();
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
    FileFacts m_file;
    // While the content is replaced: the old document's colours, to put back.
    std::optional<ColourIndicator> m_previousColours;
    // Set by a plain load, when every byte has style 0; recolourByByte then need not read
    // the styles (see stylesAllDefault).
    bool m_loadedPlain = false;
    bool m_bulk = false; // inserting text that is styled afterwards by the inserter
    PositionCache m_positionCache;
    ColourIndicator m_colours;
    StyledTextCodec m_codec;
    ContentSwap m_content;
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
