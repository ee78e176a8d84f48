// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/TextSearch.h"

#include "editor/EditorView.h"
#include "editor/RichTextBox.h"
#include "editor/ScintillaCalls.h"

#include "text/LineBreaks.h"

#include <algorithm>
#include <string_view>

// Finds and replaces text in the editor's document, taking and returning character positions while
// the searching and editing run on byte offsets. A call converts its ends with the document's
// position map, searches or edits those bytes, then converts the result back. Pattern and
// replacement are both turned into CR LF line breaks and UTF-8 first. setReplacement has to come
// before replace and replaceForward, since until then the replacement is empty and a match would
// simply be removed.
TextSearch::TextSearch(RichTextBox &editor, const QString &what, Options options)
    : m_editor(editor)
    , m_positions(editor.m_document->positions())
    , m_what(toCrLf(what).toUtf8())
    , m_flags((options.matchCase ? QsciScintillaBase::SCFIND_MATCHCASE : 0) |
              (options.wholeWord ? QsciScintillaBase::SCFIND_WHOLEWORD : 0))
    // Case matters and no word rule: Scintilla then compares bytes at each character's
    // start, and a pattern that starts with ASCII can only match at one (an ASCII byte is
    // always a character of its own), so any place where the bytes are alike is a match.
    , m_bytewise(options.matchCase && !options.wholeWord && !m_what.isEmpty() &&
                 static_cast<unsigned char>(m_what.front()) < 0x80)
{
}

int TextSearch::length() const
{
    return m_editor.textLength();
}

void TextSearch::select(int from, int to)
{
    sci::setSelection(m_editor.editorView(), m_positions.toByte(from), m_positions.toByte(to));
}

TextSearch::Match TextSearch::searchBytes(int start, int end) const
{
    if (m_what.isEmpty())
        return {};
    Match match;
    match.from = sci::searchRange(m_editor.editorView(), start, end, m_flags, m_what.constData(),
                                  int(m_what.size()), &match.to);
    // A miss returns a fresh Match, so both ends are -1 whatever the search left in match.to.
    return match.found() ? match : Match{};
}

TextSearch::Match TextSearch::toPositions(Match bytes) const
{
    // The -1 of a miss must not reach the position map as if it were an offset.
    if (!bytes.found())
        return {};
    return {m_positions.toChar(bytes.from), m_positions.toChar(bytes.to)};
}

TextSearch::Match TextSearch::findForward(int from, int limit) const
{
    // This is a byte count, unlike length(), because it caps the byte offset end below.
    const int total = sci::length(m_editor.editorView());
    const int start = m_positions.toByte(std::max(0, from));
    const int stop = std::max(start, m_positions.toByte(limit));
    // A match that starts before stop ends by this; one that starts later belongs to the
    // next piece.
    const int end = int(std::min<qint64>(total, qint64(stop) + m_what.size() - 1));
    if (start >= stop)
        return {};
    return toPositions(searchBytes(start, end));
}

TextSearch::Match TextSearch::findBackward(int from, int limit) const
{
    const int start = m_positions.toByte(std::max(0, from));
    const int stop = std::min(start, m_positions.toByte(std::max(0, limit)));
    if (stop == start)
        return {};
    // The higher offset goes first, which makes searchBytes run backward; stop is clamped to start
    // above, so a limit beyond from cannot turn this into a forward search.
    return toPositions(searchBytes(start, stop));
}

bool TextSearch::matchesAt(int from, int to) const
{
    if (from < 0 || to <= from)
        return false;
    const int start = m_positions.toByte(from), end = m_positions.toByte(to);
    const Match match = searchBytes(start, end);
    // Both ends must agree: for the pattern "abc", the range "xabc" does hold a match, but one
    // byte after start, so the answer is false.
    return match.from == start && match.to == end;
}

void TextSearch::setReplacement(const QString &text,
                                const std::array<ColourValue, 256> &colourOfByte)
{
    m_with = toCrLf(text).toUtf8();
    m_colourOfByte = colourOfByte;
}

int TextSearch::replace(int from, int to)
{
    const int start = m_positions.toByte(from), end = m_positions.toByte(to);
    const std::vector<std::pair<int, int>> one{{start, end}};
    const int moved = m_editor.m_document->replaceRanges(one, m_with, m_colourOfByte);
    // end was taken before the edit and moved is the change in bytes: replacing bytes 10 to 13
    // with 5 bytes gives moved = 2 and a new end at 15.
    return m_positions.toChar(end + moved);
}

void TextSearch::matchesIn(int start, int stop, int end,
                           std::vector<std::pair<int, int>> &found) const
{
    if (m_bytewise) {
        // A negative length would become a huge size_t in the view below.
        if (end <= start)
            return;
        const std::string_view text(sci::rangePointer(m_editor.editorView(), start, end - start),
                                    size_t(end - start));
        const std::string_view what(m_what.constData(), size_t(m_what.size()));
        // The search resumes behind each match, so "aa" in "aaaa" is found at 0 and 2, not at 1.
        for (size_t at = text.find(what); at != text.npos && start + qint64(at) < stop;
             at = text.find(what, at + what.size()))
            found.emplace_back(start + int(at), start + int(at + what.size()));
        return;
    }
    for (int at = start; at < stop;) {
        const Match match = searchBytes(at, end);
        // An empty pattern also ends here, as searchBytes then finds nothing.
        if (!match.found() || match.from >= stop)
            break;
        found.emplace_back(match.from, match.to);
        at = match.to;
    }
}

TextSearch::Replaced TextSearch::replaceForward(int from, int limit)
{
    Replaced done;
    const int total = sci::length(m_editor.editorView());
    const int start = m_positions.toByte(std::max(0, from));
    const int stop = std::max(start, m_positions.toByte(limit));
    const int end = int(std::min<qint64>(total, qint64(stop) + m_what.size() - 1));
    std::vector<std::pair<int, int>> ranges;
    matchesIn(start, stop, end, ranges);
    if (ranges.empty()) {
        done.next = m_positions.toChar(stop);
        return done;
    }
    const int lastFrom = ranges.back().first, lastTo = ranges.back().second;
    // Reached only when there is something to replace, and before the text changes.
    m_editor.m_undoRun.beforeChange();
    const int moved = m_editor.m_document->replaceRanges(ranges, m_with, m_colourOfByte);
    done.count = int(ranges.size());
    // Positions before the last match's start moved by all but its own change.
    const int lastMoved = moved - (int(m_with.size()) - (lastTo - lastFrom));
    // With matches at bytes 0 to 3 and 10 to 13 and a 5-byte replacement, moved is 4 and lastMoved
    // 2, so the last new text spans 12 to 17.
    done.last = {m_positions.toChar(lastFrom + lastMoved), m_positions.toChar(lastTo + moved)};
    // The last match may reach past stop: with stop at 12 and lastTo at 13, the search goes on at
    // 13 + 4 = 17, behind the new text.
    done.next = m_positions.toChar(std::max(stop, lastTo) + moved);
    return done;
}
