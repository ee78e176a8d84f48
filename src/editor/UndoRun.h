// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QsciScintillaBase;

// An edit made in many steps (Replace All, a piece at a time) that undo takes back, and redo
// brings back, whole. Scintilla's history holds a marker before its first change and one
// after its last; undo and redo meet the far marker first, each step on its own, so the
// rest can be taken back a step at a time from the event loop with the window answering
// (one undo step of a million replacements held the window for seconds).
class UndoRun : public QObject
{
public:
    explicit UndoRun(QsciScintillaBase &editor);

    // An edit in steps begins; nothing is marked until it changes the text.
    void open();
    // The run is about to change the text: the first time, its start is marked.
    void beforeChange();
    // The edit is over: its end is marked, if it changed anything.
    void close();

    // Undo or redo has reached the far end of a run: the rest of it waits.
    bool waiting() const { return m_state != State::Idle; }
    // Takes back (or brings back) one more step of the waiting run; false once it is whole.
    bool stepOn();
    // Steps taken so far of the waiting run.
    int stepsDone() const { return m_steps; }
    // The steps it has, as far as known (0: not known).
    int stepsInAll() const { return m_total; }
    // Stopped half way: the steps taken are put back, as before the undo or redo.
    void putBack();
    // Called (from the event loop) when a run starts to wait.
    void setOnWaiting(std::function<void()> onWaiting) { m_onWaiting = std::move(onWaiting); }

private:
    void notice(int modificationType, int token);

    QsciScintillaBase &m_editor;
    enum class State { Idle, Undoing, Redoing };
    State m_state = State::Idle;
    bool m_open = false, m_started = false;
    bool m_puttingBack = false;
    int m_steps = 0, m_total = 0, m_pieces = 0;
    std::function<void()> m_onWaiting;
};
