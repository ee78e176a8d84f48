// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StyleGate.h"

#include <algorithm>
#include <vector>

int StyleGate::styleAt(int bytePos) const
{
    settle(bytePos, bytePos + 1);
    return sci::styleAt(m_editor, bytePos);
}

void StyleGate::forEachStyledPiece(int from, int to, const std::function<void(const sci::StyledPiece &)> &visit) const
{
    settle(from, to);
    sci::forEachStyledPiece(m_editor, from, to, visit);
}

void StyleGate::settle(int from, int to) const
{
    if (m_waiting.empty() || from >= to)
        return;
    auto it = m_waiting.upper_bound(from);
    if (it != m_waiting.begin())
        --it;
    std::vector<char> out;
    while (it != m_waiting.end() && it->first < to) {
        const int start = it->first, end = it->second;
        if (end <= from) {
            ++it;
            continue;
        }
        const int a = std::max(start, from), b = std::min(end, to);
        for (int pos = a; pos < b; pos += sci::kPiece) {
            const int n = std::min(sci::kPiece, b - pos);
            out.resize(size_t(n));
            const auto *text = reinterpret_cast<const unsigned char *>(sci::rangePointer(m_editor, pos, n));
            for (int i = 0; i < n; ++i)
                out[size_t(i)] = m_styleOfByte[text[i]];
            sci::setStyles(m_editor, pos, out.data(), n);
        }
        it = m_waiting.erase(it);
        if (start < a)
            m_waiting.emplace(start, a);
        if (b < end)
            it = m_waiting.emplace(b, end).first;
    }
    // Scintilla keeps asking from the first byte still waiting.
    m_editor.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING,
                           m_waiting.empty() ? long(sci::length(m_editor)) : long(m_waiting.begin()->first), 0xff);
}

void StyleGate::deferAll(int length, const std::array<char, 256> &styleOfByte)
{
    m_styleOfByte = styleOfByte;
    m_waiting = {{0, length}};
    // Scintilla asks for styles from here whenever it draws.
    m_editor.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L, 0xff);
}

void StyleGate::clear()
{
    m_waiting.clear();
    m_pendingStyle = -1;
}

void StyleGate::inserted(int position, int length) { shift(position, length); }

void StyleGate::deleted(int position, int length) { shift(position, -length); }

void StyleGate::shift(int position, int delta)
{
    if (m_waiting.empty() || delta == 0)
        return;
    std::map<int, int> shifted;
    for (const auto &[start, end] : m_waiting) {
        if (delta > 0) {
            if (end <= position)
                shifted.emplace(start, end);
            else if (start >= position)
                shifted.emplace(start + delta, end + delta);
            else {
                shifted.emplace(start, position);
                shifted.emplace(position + delta, end + delta);
            }
        } else {
            const int cut = position - delta; // the deleted bytes are [position, cut)
            auto moved = [&](int byte) { return byte <= position ? byte : byte >= cut ? byte + delta : position; };
            const int a = moved(start), b = moved(end);
            if (a < b) {
                if (auto last = shifted.rbegin(); last != shifted.rend() && last->second == a)
                    last->second = b;
                else
                    shifted.emplace(a, b);
            }
        }
    }
    m_waiting.swap(shifted);
}

void StyleGate::styleNeeded(int position) const
{
    if (m_waiting.empty())
        return;
    using Base = QsciScintillaBase;
    const long firstVisible = m_editor.SendScintilla(Base::SCI_GETFIRSTVISIBLELINE);
    const long firstShown = m_editor.SendScintilla(Base::SCI_DOCLINEFROMVISIBLE, firstVisible);
    const long lastShown = m_editor.SendScintilla(Base::SCI_DOCLINEFROMVISIBLE,
                                                  firstVisible + m_editor.SendScintilla(Base::SCI_LINESONSCREEN) + 1);
    const int from = int(m_editor.SendScintilla(Base::SCI_POSITIONFROMLINE, firstShown));
    const int to = std::min(position, int(m_editor.SendScintilla(Base::SCI_GETLINEENDPOSITION, lastShown)) + 2);
    settle(from, std::max(from, to));
}
