// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

class ILoader;
class QsciScintilla;

// Replacing the whole content of the editor: a new Scintilla document is filled with
// change notices and undo off, and shown only once the fill succeeds, so that a fill
// that fails or is cancelled half way leaves the old text, its history, its selection
// and its view as they were. Only one copy of the new text is held meanwhile.
//
// The document the editor is built over hooks in around the swap: what it must read
// from the old document goes first (leaving), it sets up each new one (prepare), and it
// settles its own state once the swap is over (ended).
class ContentSwap
{
public:
    struct Hooks
    {
        std::function<void()> leaving;
        std::function<void()> prepare;
        std::function<void(bool ok)> ended;
    };
    ContentSwap(QsciScintilla &editor, Hooks hooks);
    ~ContentSwap();
    ContentSwap(const ContentSwap &) = delete;
    ContentSwap &operator=(const ContentSwap &) = delete;

    // Replaces the content with what fill appends (append, with clear and reserve),
    // kept when fill returns true. Afterwards nothing is to undo, the caret is at the
    // start and the document is at its save point.
    bool replace(const std::function<bool()> &fill);
    // The same in two halves, for a fill that lets the event loop run in between: begin,
    // then end with whether the fill succeeded. No edit may come between them.
    void begin();
    bool end(bool ok);
    bool replacing() const { return m_previous != nullptr; }

    // For a fill on another thread, between the two halves: a new document no view shows,
    // set up as the editor's own (code page, line breaks, the line character index), for
    // the loader to fill. The view must show the empty document begin made.
    ILoader *newLoader();
    // Shows the document the loader filled, in place of the empty one.
    void showLoaded(ILoader *loader);

    // For a fill on this thread only.
    void append(const char *bytes, qsizetype n);
    void clear();
    void reserve(qint64 bytes);

private:
    QsciScintilla &m_editor;
    Hooks m_hooks;
    // The old document (a reference held) while a replacement runs.
    void *m_previous = nullptr;
    // The document QScintilla made with the widget and still thinks it shows: documents
    // are swapped underneath it, so it is kept alive for QScintilla's own bookkeeping.
    void *m_widgetDocument = nullptr;
    // Where the old document was shown, to put it back as it was, and the notices it
    // asked for.
    int m_previousAnchor = 0;
    int m_previousCaret = 0;
    int m_previousFirstLine = 0;
    long m_eventMask = 0;
};
