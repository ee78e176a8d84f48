// SPDX-License-Identifier: GPL-3.0-or-later
// QScintilla's accessibility layer reports every insertion, deletion and caret move as a
// character offset, which it gets with SCI_COUNTCHARACTERS from the start of the document.
// Scintilla counts by walking the text, so every key typed near the end of a 100 MB
// script cost a second. QScintilla makes that call through its exported SendScintilla,
// so the definition below takes its place (the executable's symbol wins over the
// library's) and answers the count from Scintilla's line character index instead:
// the characters before the line, plus a walk over part of one line. Every other message
// goes on to QScintilla's own SendScintilla.
#include <Qsci/qsciscintillabase.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using SendFunction = long (*)(const QsciScintillaBase *, unsigned int, unsigned long, long);

SendFunction librarySend()
{
    static const SendFunction send = [] {
        void *symbol = dlsym(RTLD_NEXT, "_ZNK17QsciScintillaBase13SendScintillaEjml");
        if (!symbol) {
            std::fprintf(stderr, "tintpad: QScintilla's SendScintilla not found: %s\n", dlerror());
            std::abort();
        }
        return reinterpret_cast<SendFunction>(symbol);
    }();
    return send;
}

long countCharacters(const QsciScintillaBase *editor, SendFunction send, unsigned long from, long to)
{
    const long length = send(editor, QsciScintillaBase::SCI_GETLENGTH, 0, 0);
    const long start = std::clamp(long(from), 0L, length);
    const long end = std::clamp(to, 0L, length);
    const bool indexed = send(editor, QsciScintillaBase::SCI_GETLINECHARACTERINDEX, 0, 0) &
                         QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32;
    const long startLine = send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION, start, 0);
    const long endLine = send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION, end, 0);
    if (!indexed || end <= start || startLine == endLine)
        return send(editor, QsciScintillaBase::SCI_COUNTCHARACTERS, from, to);
    // Line starts are character boundaries, so the count splits there exactly: the rest of
    // the first line, the whole lines between from the index, and the head of the last.
    auto lineStart = [&](long line) { return send(editor, QsciScintillaBase::SCI_POSITIONFROMLINE, line, 0); };
    auto charactersBefore = [&](long line) {
        return send(editor, QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line,
                    QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
    };
    return send(editor, QsciScintillaBase::SCI_COUNTCHARACTERS, start, lineStart(startLine + 1)) +
           charactersBefore(endLine) - charactersBefore(startLine + 1) +
           send(editor, QsciScintillaBase::SCI_COUNTCHARACTERS, lineStart(endLine), end);
}

} // namespace

long QsciScintillaBase::SendScintilla(unsigned int msg, unsigned long wParam, long lParam) const
{
    const SendFunction send = librarySend();
    if (msg == SCI_COUNTCHARACTERS)
        return countCharacters(this, send, wParam, lParam);
    return send(this, msg, wParam, lParam);
}
