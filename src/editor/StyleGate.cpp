// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StyleGate.h"

#include "editor/ScintillaCalls.h"
#include "editor/EditorSizes.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <vector>

StyleGate::StyleGate(const QsciScintillaBase &editor)
    : m_editor(editor)
{
    editor.viewport()->installEventFilter(this);
    connect(&editor, &QsciScintillaBase::SCN_PAINTED, this, &StyleGate::painted);
}

bool StyleGate::eventFilter(QObject *, QEvent *event)
{
    // Until SCN_PAINTED: Scintilla asks for styles while it draws, and must then get only
    // those of the lines on screen (see styleNeeded).
    if (event->type() == QEvent::Paint)
        m_painting = true;
    return false;
}

int StyleGate::styleAt(int bytePos)
{
    settle(bytePos, bytePos + 1);
    return sci::styleAt(m_editor, bytePos);
}

void StyleGate::forEachStyledPiece(int from, int to,
                                   const std::function<void(const sci::StyledPiece &)> &visit)
{
    settle(from, to);
    sci::forEachStyledPiece(m_editor, from, to, visit);
}

void StyleGate::settle(int from, int to)
{
    settleInserted();
    if (m_waiting.empty() || from >= to)
        return;
    auto it = m_waiting.upper_bound(from);
    if (it != m_waiting.begin())
        --it;
    std::vector<char> out;
    while (it != m_waiting.end() && it->first < to) {
        const int start = it->first, end = it->second.end, style = it->second.style;
        if (end <= from) {
            ++it;
            continue;
        }
        const int a = std::max(start, from), b = std::min(end, to);
        if (style >= 0)
            sci::fillStyle(m_editor, a, b - a, style);
        for (int pos = a; style < 0 && pos < b; pos += sizes::kPiece) {
            const int n = std::min(sizes::kPiece, b - pos);
            out.resize(size_t(n));
            const auto *text =
                reinterpret_cast<const unsigned char *>(sci::rawRange(m_editor, pos, n));
            for (int i = 0; i < n; ++i)
                out[size_t(i)] = m_styleOfByte[text[i]];
            sci::setStyles(m_editor, pos, out.data(), n);
        }
        it = m_waiting.erase(it);
        if (start < a)
            m_waiting.emplace(start, Waiting{a, style});
        if (b < end)
            it = m_waiting.emplace(b, Waiting{end, style}).first;
    }
    markStyled();
}

void StyleGate::markStyled()
{
    // Scintilla keeps asking from the first byte still waiting.
    sci::setEndStyled(m_editor,
                      m_waiting.empty() ? sci::length(m_editor) : m_waiting.begin()->first);
}

void StyleGate::deferAll(int length, const std::array<char, 256> &styleOfByte)
{
    m_styleOfByte = styleOfByte;
    m_waiting = {{0, Waiting{length, -1}}};
    // Scintilla asks for styles from here whenever it draws.
    sci::setEndStyled(m_editor, 0);
    m_writeAll = WriteAll::AfterFirstScreen;
}

void StyleGate::painted()
{
    m_painting = false;
    if (m_writeAll != WriteAll::AfterFirstScreen)
        return;
    m_writeAll = WriteAll::Queued;
    // Scintilla wraps the whole text in idle time, and measures a line still in style 0 as
    // one long run, afresh, while short runs of class styles come from its position cache.
    // So the rest is written just after the first screen, from the top, ahead of the wrap
    // (which goes from the top too).
    QTimer::singleShot(0, this, [this] { writeSlice(); });
}

void StyleGate::writeSlice()
{
    // About 4 ms of writing, one slice a turn of the event loop: one pass held the window
    // 0.4 s per 100 MB. (Each slice before the lines on screen also repaints them.)
    constexpr int kSlice = 1 << 20;
    if (m_writeAll != WriteAll::Queued)
        return;
    if (!m_waiting.empty()) {
        const int from = m_waiting.begin()->first;
        settle(from, from + kSlice);
    }
    if (m_waiting.empty()) {
        m_writeAll = WriteAll::No;
        return;
    }
    QTimer::singleShot(0, this, [this] { writeSlice(); });
}

void StyleGate::clear()
{
    m_waiting.clear();
    m_writeAll = WriteAll::No;
    m_writeInserted = nullptr;
}

void StyleGate::inserted(int position, int length, int style)
{
    shift(position, length);
    if (style < 0 || length <= 0)
        return;
    m_waiting.emplace(position, Waiting{position + length, style});
    // Scintilla moves its end of styling back to the insertion itself.
}

void StyleGate::deleted(int position, int length)
{
    shift(position, -length);
}

void StyleGate::insertedThen(int position, int length, std::function<void()> write)
{
    settleInserted();
    shift(position, length);
    m_writeInserted = std::move(write);
}

void StyleGate::settleInserted()
{
    if (!m_writeInserted)
        return;
    const auto write = std::move(m_writeInserted);
    m_writeInserted = nullptr;
    write();
    markStyled();
}

void StyleGate::shift(int position, int delta)
{
    if (m_waiting.empty() || delta == 0)
        return;
    std::map<int, Waiting> shifted;
    for (const auto &[start, waiting] : m_waiting) {
        const int end = waiting.end, style = waiting.style;
        if (delta > 0) {
            if (end <= position)
                shifted.emplace(start, waiting);
            else if (start >= position)
                shifted.emplace(start + delta, Waiting{end + delta, style});
            else {
                shifted.emplace(start, Waiting{position, style});
                shifted.emplace(position + delta, Waiting{end + delta, style});
            }
        } else {
            const int cut = position - delta; // the deleted bytes are [position, cut)
            auto moved = [&](int byte) {
                return byte <= position ? byte : byte >= cut ? byte + delta : position;
            };
            const int a = moved(start), b = moved(end);
            if (a < b) {
                if (auto last = shifted.rbegin();
                    last != shifted.rend() && last->second.end == a && last->second.style == style)
                    last->second.end = b;
                else
                    shifted.emplace(a, Waiting{b, style});
            }
        }
    }
    m_waiting.swap(shifted);
}

void StyleGate::styleNeeded(int position)
{
    settleInserted();
    if (m_waiting.empty())
        return;
    // Not drawing, after the first screen: Scintilla is about to lay text out up to
    // position (all the rest when it wraps every waiting line at once). A scroll or a
    // resize asks for the lines on screen alone: those are written below, not all the text
    // before them (Page Up or maximize near the end of 100 MB wrote 80 MB of styles). With
    // the end on screen the two look alike; the caret keys no longer wrap everything while
    // lines wait, so the screen is taken.
    const int afterShown = std::min(sci::lastShownLine(m_editor) + 2, sci::lineCount(m_editor));
    const bool screenOnly = position <= sci::lineStart(m_editor, afterShown);
    if (m_writeAll == WriteAll::Queued && !m_painting && !screenOnly) {
        settle(m_waiting.begin()->first, position);
        return;
    }
    // Only the lines on screen: a style written outside the area being drawn makes
    // Scintilla abandon the paint and wrap again from the top line.
    const int from = sci::lineStart(m_editor, sci::firstShownLine(m_editor));
    const int to = std::min(position, sci::lineEnd(m_editor, sci::lastShownLine(m_editor)) + 2);
    settle(from, std::max(from, to));
}
