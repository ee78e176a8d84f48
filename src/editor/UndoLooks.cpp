// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/UndoLooks.h"

#include "editor/ScintillaCalls.h"
#include "editor/EditorSizes.h"
#include "text/Utf8.h"

#include <QMetaObject>

#include <algorithm>

namespace {

using Base = QsciScintillaBase;

// Room made ahead for small removals (Backspace), so a stack is not copied for each; a
// large removal onto an empty stack takes exactly its room. Removals one after the other
// (undo of a paste made in pieces, Replace All and its undo, a removal per piece) grow a
// stack to twice its size at most, so it is not copied whole for each: growing by a fixed
// slack instead copied it once per 64 KB (Replace All of a million matches in 100 MB took
// 77 s, its undo 54 s). A stack never holds more spare than this or its own size.
constexpr std::size_t kSlack = 64 * 1024;

void makeRoom(std::vector<char> &stack, std::size_t extra)
{
    const std::size_t needed = stack.size() + extra;
    if (stack.capacity() < needed)
        stack.reserve(std::max(extra < kSlack ? needed + std::min(needed, kSlack) : needed,
                               2 * stack.capacity()));
}

void trim(std::vector<char> &stack)
{
    if (stack.capacity() > 2 * stack.size() + kSlack)
        stack.shrink_to_fit();
}

void release(std::vector<char> &stack)
{
    std::vector<char>().swap(stack);
}

} // namespace

bool UndoLooks::collectingUndo() const
{
    return sci::collectingUndo(m_editor);
}

void UndoLooks::beforeChange(int position, int length, int modificationType)
{
    const bool removing = modificationType & Base::SC_MOD_BEFOREDELETE;
    const bool recoloured =
        removing && position == m_recolourFrom && position + length == m_recolourTo;
    // A recolouring followed by undo or redo in one event: the history shows the text as
    // it was, not in the colour just set.
    if (m_recolourFrom >= 0 &&
        (modificationType & (Base::SC_PERFORMED_UNDO | Base::SC_PERFORMED_REDO)))
        paint(m_recolourFrom, m_recolourTo - m_recolourFrom, m_beforeRecolouring.data(),
              m_beforeRecolouring.size());
    if (removing && length > 0 && collectingUndo()) {
        if (modificationType & Base::SC_PERFORMED_USER) {
            // A new step: what could be redone is gone, and with nothing before it to undo,
            // nothing kept for undo can come back either.
            release(m_forRedo);
            if (!sci::canUndo(m_editor))
                release(m_forUndo);
            if (recoloured) {
                makeRoom(m_forUndo, m_beforeRecolouring.size());
                m_forUndo.insert(m_forUndo.end(), m_beforeRecolouring.begin(),
                                 m_beforeRecolouring.end());
            } else {
                keep(m_forUndo, position, position + length);
            }
        } else if (modificationType & Base::SC_PERFORMED_UNDO) {
            keep(m_forRedo, position, position + length);
        } else if (modificationType & Base::SC_PERFORMED_REDO) {
            keep(m_forUndo, position, position + length);
        }
    }
    forgetRecolouring();
}

bool UndoLooks::inserting(int position, int length, int modificationType)
{
    m_comingFrom = nullptr;
    if (length <= 0)
        return false;
    if (modificationType & Base::SC_PERFORMED_USER) {
        if (collectingUndo())
            release(m_forRedo);
        return false;
    }
    if (modificationType & Base::SC_PERFORMED_UNDO)
        m_comingFrom = &m_forUndo;
    else if (modificationType & Base::SC_PERFORMED_REDO)
        m_comingFrom = &m_forRedo;
    else
        return false;
    m_comingAt = position;
    m_comingLength = length;
    return true;
}

void UndoLooks::broughtBack()
{
    if (!m_comingFrom)
        return;
    std::vector<char> &stack = *m_comingFrom;
    m_comingFrom = nullptr;
    bringBack(stack, m_comingAt, m_comingLength);
}

void UndoLooks::recolouring(int from, int to)
{
    // Recoloured again in the same event: the looks before the first recolouring count.
    if (from == m_recolourFrom && to == m_recolourTo)
        return;
    forgetRecolouring();
    if (from >= to || !collectingUndo())
        return;
    keep(m_beforeRecolouring, from, to);
    m_recolourFrom = from;
    m_recolourTo = to;
    // Only a removal made while this event is handled (the key that recoloured) takes
    // these looks; a later one removes the text as it is shown.
    if (!m_forgetQueued) {
        m_forgetQueued = true;
        QMetaObject::invokeMethod(
            &m_editor,
            [this] {
                m_forgetQueued = false;
                forgetRecolouring();
            },
            Qt::QueuedConnection);
    }
}

void UndoLooks::forgetRecolouring()
{
    m_recolourFrom = m_recolourTo = -1;
    release(m_beforeRecolouring);
}

void UndoLooks::clear()
{
    m_comingFrom = nullptr;
    release(m_forUndo);
    release(m_forRedo);
    forgetRecolouring();
}

std::size_t UndoLooks::bytesHeld() const
{
    return m_forUndo.capacity() + m_forRedo.capacity() + m_beforeRecolouring.capacity();
}

void UndoLooks::keep(std::vector<char> &stack, int from, int to)
{
    // A large removal is counted first, so its looks take no more room than they need.
    makeRoom(stack, to - from < int(kSlack) ? std::size_t(to - from) : characters(from, to));
    if (m_aheadStyles && from == m_aheadFrom && to == m_aheadTo) {
        for (int i = 0; i < to - from; ++i)
            if (!isUtf8Continuation(static_cast<unsigned char>(m_aheadBytes[i])))
                stack.push_back(m_aheadStyles[i]);
        readAhead(0, 0, nullptr, nullptr);
        trim(stack);
        return;
    }
    // Through the gate: after a plain load the styles of the removed text may still wait.
    m_gate.forEachStyledPiece(from, to, [&](const sci::StyledPiece &piece) {
        for (int i = 0; i < piece.n; ++i)
            if (!isUtf8Continuation(piece.byte(i)))
                stack.push_back(char(piece.style(i)));
    });
    trim(stack);
}

std::size_t UndoLooks::characters(int from, int to) const
{
    std::size_t count = 0;
    for (int pos = from; pos < to; pos += sizes::kPiece) {
        const int n = std::min(sizes::kPiece, to - pos);
        const char *text = sci::rangePointer(m_editor, pos, n);
        count += utf8CharacterCount(text, std::size_t(n));
    }
    return count;
}

void UndoLooks::bringBack(std::vector<char> &stack, int position, int length)
{
    const std::size_t count = characters(position, position + length);
    if (count == 0)
        return;
    if (count > stack.size()) {
        // Not the text that was kept: leave it in its neighbour's look rather than guess.
        release(stack);
        return;
    }
    // Each stack empties as its text comes back; taken off whole, it is released.
    paint(position, length, stack.data() + (stack.size() - count), count);
    stack.resize(stack.size() - count);
    if (stack.empty())
        release(stack);
    else
        trim(stack);
}

void UndoLooks::stylesOf(const char *text, int length, const char *looks, std::size_t characters,
                         std::vector<char> *styles)
{
    // Each byte takes the style of the character it belongs to.
    styles->resize(std::size_t(length));
    std::size_t next = 0;
    char style = looks[0];
    for (int i = 0; i < length; ++i) {
        if (!isUtf8Continuation(text[i]) && next < characters)
            style = looks[next++];
        (*styles)[std::size_t(i)] = style;
    }
}

void UndoLooks::paint(int position, int length, const char *looks, std::size_t characters)
{
    if (length <= 0 || characters == 0)
        return;
    std::vector<char> styles;
    stylesOf(sci::rangePointer(m_editor, position, length), length, looks, characters, &styles);
    sci::setStyles(m_editor, position, styles.data(), length);
}
