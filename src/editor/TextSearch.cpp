// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/TextSearch.h"

#include "editor/RichTextBox.h"

#include "text/LineBreaks.h"

#include <algorithm>

TextSearch::TextSearch(RichTextBox &editor, const QString &what, Options options)
    : m_editor(editor)
    , m_what(toCrLf(what).toUtf8())
    , m_flags((options.matchCase ? QsciScintillaBase::SCFIND_MATCHCASE : 0) |
              (options.wholeWord ? QsciScintillaBase::SCFIND_WHOLEWORD : 0))
{
}

int TextSearch::length() const { return int(m_editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH)); }

int TextSearch::selectionStart() const
{
    return int(m_editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
}

int TextSearch::selectionEnd() const
{
    return int(m_editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
}

void TextSearch::select(int from, int to)
{
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, from, long(to));
}

void TextSearch::selectQuietly(int from, int to)
{
    // Unlike SCI_SETSEL, these two do not scroll, which a long run of replacements would
    // pay for at every one.
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETANCHOR, from);
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETCURRENTPOS, to);
}

TextSearch::Match TextSearch::search(int start, int end) const
{
    if (m_what.isEmpty())
        return {};
    // Scintilla searches backward when the target's start lies after its end.
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, m_flags);
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, start, long(end));
    const long at = m_editor.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                           static_cast<unsigned long>(m_what.size()), m_what.constData());
    if (at < 0)
        return {};
    return {int(at), int(m_editor.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND))};
}

TextSearch::Match TextSearch::findForward(int from, int limit) const
{
    const int total = length();
    from = std::clamp(from, 0, total);
    limit = std::clamp(limit, from, total);
    // A match that starts before limit ends by this; one that starts later belongs to the
    // next piece.
    const int end = int(std::min<qint64>(total, qint64(limit) + m_what.size() - 1));
    return search(from, end);
}

TextSearch::Match TextSearch::findBackward(int from, int limit) const
{
    const int total = length();
    from = std::clamp(from, 0, total);
    limit = std::clamp(limit, 0, from);
    if (limit == from)
        return {};
    return search(from, limit);
}

bool TextSearch::matchesAt(int from, int to) const
{
    if (from < 0 || to <= from)
        return false;
    const Match match = search(from, to);
    return match.from == from && match.to == to;
}

QByteArray TextSearch::bytes(int from, int to) const
{
    const int total = length();
    from = std::clamp(from, 0, total);
    to = std::clamp(to, from, total);
    const auto *p = reinterpret_cast<const char *>(
        m_editor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, from, long(to - from)));
    return QByteArray(p, to - from);
}

int TextSearch::replace(int from, int to, const QString &text)
{
    const QByteArray bytes = toCrLf(text).toUtf8();
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, from, long(to));
    m_editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                           bytes.constData());
    return from + int(bytes.size());
}

void TextSearch::beginUndoAction() { m_editor.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION); }
void TextSearch::endUndoAction() { m_editor.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION); }

void TextSearch::setReadOnly(bool readOnly) { m_editor.SendScintilla(QsciScintillaBase::SCI_SETREADONLY, readOnly); }
bool TextSearch::isReadOnly() const { return m_editor.SendScintilla(QsciScintillaBase::SCI_GETREADONLY) != 0; }
