// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/UndoRun.h"

#include "editor/ScintillaCalls.h"

#include <algorithm>

namespace {
using Base = QsciScintillaBase;
// The token of the marker before a run; the one after it holds the number of its steps.
constexpr int kStart = -1;
} // namespace

UndoRun::UndoRun(QsciScintillaBase &editor)
    : m_editor(editor)
{
    connect(&editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int modificationType, const char *, int, int, int, int, int, int token,
                   int) { notice(modificationType, token); });
}

void UndoRun::open()
{
    m_open = true;
    m_started = false;
}

void UndoRun::beforeChange()
{
    if (!m_open || !sci::collectingUndo(m_editor))
        return;
    if (!m_started) {
        m_started = true;
        m_pieces = 0;
        sci::addUndoMarker(m_editor, kStart);
    }
    ++m_pieces;
}

void UndoRun::close()
{
    if (m_open && m_started)
        sci::addUndoMarker(m_editor, std::max(1, m_pieces));
    m_open = m_started = false;
}

void UndoRun::notice(int modificationType, int token)
{
    const bool undone = modificationType & Base::SC_PERFORMED_UNDO;
    const bool redone = modificationType & Base::SC_PERFORMED_REDO;
    if (!(modificationType & Base::SC_MOD_CONTAINER)) {
        // Anything else the user does meanwhile ends the wait (the history has moved on).
        if (m_state != State::Idle && !undone && !redone)
            m_state = State::Idle;
        return;
    }
    if (m_puttingBack) {
        if ((m_state == State::Undoing && redone && token > 0) ||
            (m_state == State::Redoing && undone && token == kStart))
            m_puttingBack = false;
        return;
    }
    if (m_state == State::Idle) {
        const bool undoStarts = undone && token > 0, redoStarts = redone && token == kStart;
        if (!undoStarts && !redoStarts)
            return;
        m_state = undoStarts ? State::Undoing : State::Redoing;
        m_steps = 0;
        // The pieces and the start marker; a redo goes back over what its undo took.
        if (undoStarts)
            m_total = token + 1;
        // Not from inside Scintilla's undo: the caller's work starts from the event loop.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_state != State::Idle && m_onWaiting)
                    m_onWaiting();
            },
            Qt::QueuedConnection);
    } else if ((m_state == State::Undoing && undone && token == kStart) ||
               (m_state == State::Redoing && redone && token > 0)) {
        m_state = State::Idle;
    }
}

bool UndoRun::stepOn()
{
    if (m_state == State::Idle)
        return false;
    const bool canGo = m_state == State::Undoing ? sci::canUndo(m_editor) : sci::canRedo(m_editor);
    if (!canGo) {
        m_state = State::Idle;
        return false;
    }
    if (m_state == State::Undoing)
        sci::undo(m_editor);
    else
        sci::redo(m_editor);
    ++m_steps;
    return m_state != State::Idle;
}

void UndoRun::putBack()
{
    if (m_state == State::Idle)
        return;
    // Each step taken, and the far marker, the other way.
    m_puttingBack = true;
    const bool undoing = m_state == State::Undoing;
    while (m_puttingBack && (undoing ? sci::canRedo(m_editor) : sci::canUndo(m_editor))) {
        if (undoing)
            sci::redo(m_editor);
        else
            sci::undo(m_editor);
    }
    m_puttingBack = false;
    m_state = State::Idle;
}
