// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/AccessibleName.h"
#include "editor/EditorDocument.h"
#include "editor/LineBreakGuard.h"
#include "editor/LineJump.h"
#include "editor/PendingWrapNavigation.h"
#include "editor/PieceWork.h"
#include "editor/SelectionSnapshot.h"
#include "editor/UndoRun.h"
#include "richtext/CharFormat.h"
#include "richtext/ColourValue.h"
#include "text/FileRecord.h"
#include "text/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class EditorView;
class QIODevice;
class QMimeData;
class QPrinter;
struct StyledText;

// The document editor: a rich-text box over Scintilla, the face the rest of the program
// uses and its only way to the text. Scintilla draws in a view of its own inside the box
// (EditorView, known only to the editor), whose keys, mouse, drops and size the box
// handles; the document's state and rules live in its EditorDocument, which the face
// forwards to, converting positions.
//
// Positions count characters (UTF-16 code units) and a line break is the two characters
// CR LF, as in Text(). Sizes are in twips. Colours are 0x00BBGGRR. Every character's look
// (colour, font, size, bold, italic, underline) lives in a Scintilla style allocated on
// demand.
//
// The document keeps the bytes it was loaded from: a file with a byte order mark is read in
// the encoding the mark names (UTF-8, UTF-16 LE or BE), the mark itself kept outside the
// text; a file that is valid UTF-8 as UTF-8; anything else as Windows-1252 (every byte a
// character). Saving writes the text back in the same encoding, mark first, with CR LF
// line breaks. Whatever the file, Scintilla holds the text as UTF-8.
class RichTextBox : public QWidget
{
    Q_OBJECT

public:
    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    // Whole text with CR LF line breaks.
    QString Text() const;
    // Replaces the whole content with plain text in the default format.
    void setPlainContent(const QString &text);
    int textLength() const;
    bool isEmpty() const { return m_document->length() == 0; }

    // The encoding the text is saved in: that of the file it was loaded from.
    TextEncoding fileEncoding() const { return m_document->file().encoding(); }
    void setFileEncoding(TextEncoding encoding) { m_document->file().setEncoding(encoding); }
    // The first character the file's encoding cannot store, if any, and a sentence that
    // says so.
    std::optional<char32_t> unstorableCharacter() const
    {
        return m_document->file().unstorableCharacter();
    }
    static QString unstorableMessage(TextEncoding encoding, char32_t character)
    {
        return FileFacts::unstorableMessage(encoding, character);
    }
    // The loaded file held NUL bytes, or bytes that no encoding read here takes as text.
    bool isNotText() const { return m_document->file().isNotText(); }
    // It is not text, and a plain Save would write some of its line breaks differently.
    bool saveChangesNotText() const { return m_document->file().saveChangesNotText(); }

    int SelStart() const;
    void setSelStart(int position); // also empties the selection
    int SelLength() const;
    void setSelLength(int length);
    // Puts the insertion point after the last character, nothing selected.
    void moveToEnd();

    QString SelText() const;
    void setSelText(const QString &text);

    // Colour of the selection's first character (or of the text typed next).
    ColourValue SelColor() const;
    // False where text typed or pasted at the insertion point would take the plain look,
    // as nothing has set a colour there yet (an empty document, uncoloured text).
    bool hasColourAtInsertionPoint() const;
    // Recolours the selection; with an empty selection, the colour of the text typed next.
    void setSelColor(double colour);

    // Rich-text markup of the selection, and inserting markup (or plain text).
    QString SelRTF() const;
    void setSelRTF(const QString &markup);
    // The same for huge selections. The markup as bytes (it is ASCII), written a piece of
    // the document at a time straight into the one buffer returned.
    QByteArray SelRTFBytes() const;
    // Markup or plain text given as UTF-8, inserted as setSelRTF does; huge plain UTF-8,
    // and markup that is ASCII (as SelRTFBytes writes it), are read and inserted a piece at
    // a time, all of it one step to undo.
    void setSelRTFBytes(const QByteArray &text);
    // The same as work to drive a piece at a time (see PieceWork): a copy takes the
    // selection's bytes and looks, whose markup SelectionMarkup writes; a paste stopped half
    // way keeps what is in.
    std::unique_ptr<SelectionSnapshot>
    copyInPieces(SelectionSnapshot::Bytes bytes = SelectionSnapshot::Bytes::Packed);
    std::unique_ptr<PieceWork> pasteInPieces(const QByteArray &text);

    ColourValue BackColor() const { return m_document->styles().background(); }
    void setBackColor(ColourValue colour);

    // Wrap width. A negative width fails and changes nothing.
    bool setRightMargin(int twips);
    int RightMargin() const { return m_rightMarginTwips; }

    int widthTwips() const;
    // Places the editor inside its parent. A negative width or height fails.
    bool Move(int left, int top, int width, int height);

    // Loads a file: RTF markup with its formatting, anything else as plain text with its
    // bytes kept. On failure the content is unchanged and *error says why.
    bool LoadFile(const QString &path, QString *error = nullptr);
    // Type 1 writes exactly the plain text, in the encoding of the file it was loaded from.
    // A Windows-1252 text holding a character that code page lacks is not saved: *error
    // names the character. On failure the old file is untouched.
    bool SaveFile(const QString &path, int type, QString *error = nullptr);
    // The last file loaded was RTF markup: saving it as plain text drops its formatting.
    // A successful save of plain text ends that.
    bool loadedFromMarkup() const { return m_fromMarkup; }
    void setLoadedFromMarkup(bool fromMarkup) { m_fromMarkup = fromMarkup; }
    // The file the last LoadFile or SaveFile that succeeded read or wrote, as it was then.
    const FileRecord &lastFile() const { return m_lastFile; }

    // Where the reader is: the caret's line and the first line shown. A view restored
    // after the text was replaced keeps both as far as the new text has lines.
    struct View
    {
        int caretLine = 0;
        int firstLine = 0;
    };
    View view() const;
    void restoreView(const View &view);

    // Prints the selection, or everything when nothing is selected; each page first filled
    // with the background, or the colours printed on white paper.
    bool SelPrint(QPrinter &printer, bool withBackground = true);

    // The look of the character at position.
    CharFormat formatAt(int position) const;
    ColourValue colourAt(int position) const { return formatAt(position).colour; }

    // The text of [from, to) as runs of one format each.
    FormatRuns runs(int from, int to) const;
    // Replaces the selection with runs, leaving the insertion point after them.
    void insertRuns(const FormatRuns &runs);

    // Gives every character the colour colourOfByte[its first byte] while keeping the rest
    // of its look; the characters that colour specially are all ASCII. Done in a few large
    // calls, so a huge document is recoloured in about the time it takes to read it.
    void recolourByByte(const std::array<ColourValue, 256> &colourOfByte);

    // Keeps every edit out of the text, the user's and the program's, while long work
    // runs between events; the input method stays as it is.
    void setEditsLocked(bool locked);
    bool editsLocked() const;

    // Whether the text differs from what was last loaded or saved (the save point), and
    // marking it as saved. modifiedChanged tells when the first answer changes.
    bool isModified() const;
    void setSaved();
    // Takes back the last step of the history.
    void undo();

    // Goes up with every change to the text: work that runs over several events sees by it
    // whether something else changed the text meanwhile.
    // The document as bytes with their styles, for a copy kept outside it (recovery): taken
    // a slice at a time, the change count telling whether the text moved in between.
    quint64 changeCount() const { return m_document->changes(); }
    int byteLength() const { return m_document->length(); }
    // Appends the UTF-8 bytes of [from, from + n) and the style of each to bytes and styles.
    void copyStyledBytes(int from, int n, QByteArray &bytes, QByteArray &styles) const;
    // The look of each style number.
    QList<CharFormat> styleFormats() const;
    // Replaces the whole content with bytes in the looks that styles (style numbers into
    // formats, one per byte) name, as a load does: nothing to undo.
    void setStyledBytes(const QByteArray &bytes, const QByteArray &styles, const QList<CharFormat> &formats);
    // Each change to the text or its looks, in bytes, as it comes (see EditorDocument).
    void setChangeObserver(std::function<void(const EditorDocument::Change &)> observer)
    {
        m_document->setChangeObserver(std::move(observer));
    }
    // Whether lines may still wait for Scintilla's wrap; the caret keys are the editor's own
    // meanwhile.
    bool wrapPending() const { return m_wrapNavigation.pending(); }

    // Bytes held for the looks of text that undo or redo may bring back.
    std::size_t undoLooksBytes() const { return m_document->undoLooksBytes(); }

    // An edit made in many steps as one run (an EditGroup of kind Run: Replace All) is
    // undone and redone whole: once Ctrl+Z (or redo) has met its far end, editRunWaiting is
    // raised and the rest is taken back a step at a time with continueEditRun, or put back
    // as it was with putBackEditRun.
    bool continueEditRun() { return m_undoRun.stepOn(); }
    void putBackEditRun() { m_undoRun.putBack(); }
    int editRunSteps() const { return m_undoRun.stepsDone(); }
    int editRunTotal() const { return m_undoRun.stepsInAll(); }

signals:
    // Raised before a typed character is inserted, with its character code.
    void KeyPress(quint16 keyAscii);
    // The editor's own clipboard paths, handed to whoever owns the clipboard commands.
    void cutRequested();
    void copyRequested();
    void pasteRequested();
    // The text is about to change (typing, undo, a drop, a paste), told before each change.
    void edited();
    // SaveFile is about to write: what keeps the text elsewhere brings its copy up to date
    // first, since a save written into the file itself may be cut off half way.
    void aboutToSave();
    // Undo or redo met the far end of an edit in steps; the rest waits (see beginEditRun).
    void editRunWaiting();
    // Files dragged from a file manager were dropped on the text: they open as documents.
    // Sent once the drop has been answered.
    void filesDropped(const QStringList &paths);
    // The text came to differ from its save point, or came back to it.
    void modifiedChanged(bool modified);

public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    // Input sent to the box itself goes on to the view, as the focus's does.
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The view's input and clipboard slots are handled here.
    friend class EditorView;
    void viewKeyPress(QKeyEvent *event);
    // What an input method commits (dead keys, compose, IMEs) is typed text too.
    void viewInputMethod(QInputMethodEvent *event);
    void viewResize(QResizeEvent *event);
    // The editor's own ways of moving text (drag and drop, middle-click) keep the colours
    // and take other text as SelRTF does; none of them touches the clipboard.
    QMimeData *viewToMimeData(const QByteArray &text, bool rectangular) const;
    void viewDrop(QDropEvent *event);
    void viewDragEnter(QDragEnterEvent *event);
    void viewDragMove(QDragMoveEvent *event);
    void viewMousePress(QMouseEvent *event);
    // What the selection [from, to) offers other programs: read from the text when asked.
    QMimeData *selectionOffer(int from, int to) const;
    // Selects [anchor, caret) (bytes) as Scintilla does, a selection of
    // SelectionMimeData::kReadWhenAsked bytes or more without QScintilla's copies of it
    // (RichTextBoxSelection.cpp); false for a smaller one, left to Scintilla.
    bool selectLarge(int anchor, int caret, bool scroll);
    // Ctrl+A, Shift+Ctrl+End and Shift+Ctrl+Home, when they make a large selection so;
    // false for any other key.
    bool selectLargeByKey(const QKeyEvent &event);

    // The parts of the editor that work on Scintilla itself, and the tests' probe.
    friend class TextSearch;
    friend class AccessibleRichTextBox;
    friend class SelectionMimeData;
    friend class EditGroup;
    friend class EditorProbe;
    friend int LineJump::lineCount(const RichTextBox &editor);
    friend int LineJump::currentLine(const RichTextBox &editor);
    friend void LineJump::goToLine(RichTextBox &editor, int line);
    EditorView &editorView() const { return *m_view; }

    void updateWrapMargin();
    // The first character of text: one code unit or a surrogate pair.
    static QString firstCharacter(QStringView text);
    // Raises KeyPress for a character about to go in as typed text, so it takes the
    // colour of its class.
    void announceTyped(const QString &character);
    // A load (FileLoad) replaces the document's content and says where it came from.
    friend class FileLoad;
    RichTextBox *dragOrigin(const QMimeData *data) const;

    // A child widget, deleted with the box after the members below that use it.
    EditorView *const m_view;
    // Not const with the widget: reading the looks may write styles that wait.
    const std::unique_ptr<EditorDocument> m_document;
    int m_rightMarginTwips = 0;
    bool m_fromMarkup = false;
    // Input handed on to the view came back up unanswered (see event()).
    bool m_forwarding = false, m_cameBack = false;
    FileRecord m_lastFile;
    LineBreakGuard m_lineBreaks;
    // Caret moves while lines wait for Scintilla's wrap.
    PendingWrapNavigation m_wrapNavigation;
    // Named for its document, to screen readers.
    AccessibleName m_accessibleName;
    UndoRun m_undoRun;
};
