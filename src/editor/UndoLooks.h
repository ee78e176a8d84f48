// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/StyleGate.h"

#include <cstddef>
#include <vector>

// The looks of text that undo or redo will bring back. Scintilla's history keeps the text
// of every removal but not its styles, so text it reinserts would take a neighbour's look.
//
// Undo steps back through the history and redo forwards through the same actions, so the
// text each of them reinserts is always the text most recently removed on that side: the
// looks are kept as two stacks beside the history, one style number per character. Text
// the user removes can come back by undo; text undo removes (an undone insertion) can come
// back by redo. Typing keeps nothing: its looks are read when undo takes it away, and only
// while it can be redone.
//
// Recolouring a selection is no history step of its own (see recolouring). When the same
// event goes on to remove the recoloured text, as typing over a selection does, the looks
// from before the recolouring are the ones kept; when it goes on to undo or redo, the
// recolouring is taken back.
class UndoLooks
{
public:
    UndoLooks(QsciScintillaBase &editor, StyleGate &gate)
        : m_editor(editor)
        , m_gate(gate)
    {
    }

    // Scintilla is about to remove or insert [position, position + length)
    // (SC_MOD_BEFOREDELETE, SC_MOD_BEFOREINSERT).
    void beforeChange(int position, int length, int modificationType);
    // Scintilla is about to insert length bytes at position (SC_MOD_BEFOREINSERT, after
    // beforeChange). True when it is undo or redo bringing text back: broughtBack then
    // gives it its kept looks, once it is in.
    bool inserting(int position, int length, int modificationType);
    void broughtBack();
    // The selection [from, to) is about to be recoloured. Its looks are held until the
    // current event is handled, for a removal of exactly that text within it.
    void recolouring(int from, int to);

    // The bytes and styles of [from, to), read by whoever is about to remove exactly that
    // text, so its looks are not read twice; held until the next change. (0, 0, null, null)
    // forgets them.
    void readAhead(int from, int to, const char *bytes, const char *styles)
    {
        m_aheadFrom = from, m_aheadTo = to, m_aheadBytes = bytes, m_aheadStyles = styles;
    }

    // The history was emptied or replaced along with the document.
    void clear();
    // Heap bytes held for the looks, for measurements.
    std::size_t bytesHeld() const;

private:
    bool collectingUndo() const;
    // The characters that begin in [from, to) of the document.
    std::size_t characters(int from, int to) const;
    // Appends the looks of [from, to) to stack, one style per character.
    void keep(std::vector<char> &stack, int from, int to);
    // Gives [position, position + length) the looks on top of stack, taken off the stack.
    void bringBack(std::vector<char> &stack, int position, int length);
    // The styles of the bytes of text whose characters have the looks, one per character.
    static void stylesOf(const char *text, int length, const char *looks, std::size_t characters,
                         std::vector<char> *styles);
    // Gives the characters of [position, position + length) the looks, one per character.
    void paint(int position, int length, const char *looks, std::size_t characters);
    void forgetRecolouring();

    QsciScintillaBase &m_editor;
    StyleGate &m_gate;
    std::vector<char> m_forUndo; // looks of removed text, the latest removal last
    std::vector<char> m_forRedo; // looks of text undo removed, the latest last
    // The looks [m_recolourFrom, m_recolourTo) had before the current event recoloured it.
    int m_recolourFrom = -1;
    int m_recolourTo = -1;
    std::vector<char> m_beforeRecolouring;
    bool m_forgetQueued = false;
    // The text undo or redo is inserting, and the stack holding its looks.
    int m_comingAt = -1;
    int m_comingLength = 0;
    std::vector<char> *m_comingFrom = nullptr;
    // See readAhead.
    int m_aheadFrom = 0;
    int m_aheadTo = 0;
    const char *m_aheadBytes = nullptr;
    const char *m_aheadStyles = nullptr;
};
