// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

class QKeyEvent;
class QsciScintilla;
class QsciScintillaBase;

// Caret moves while Scintilla still has lines waiting to be wrapped. Its own caret
// commands wrap every waiting line first whenever the caret's line is among them, so the
// first Up, Page Up or Ctrl+End after a huge script was opened, or after the width
// changed, held the window until the whole text was laid out. Meanwhile the moves are made
// here, from the positions of points (which lay out only the line they touch) the way
// Scintilla's commands make them; once its idle wrap has gone through, the keys are
// Scintilla's again.
class PendingWrapNavigation : public QObject
{
public:
    explicit PendingWrapNavigation(QsciScintilla &editor);
    ~PendingWrapNavigation() override;

    // Lines were made to wait for wrapping: a load, a width or look change, a big insertion.
    void linesPending();
    bool pending() const { return m_pending; }
    // Keeps the caret in view while the waiting lines are wrapped, until the user moves
    // it, types, scrolls, or the wrap is through. Where the caret was placed, only the
    // lines shown were wrapped: rows the wrap adds there push the caret off the screen.
    void followCaret();

    // Carries out the move of a key while lines wait; false when the key is Scintilla's.
    // (Scintilla's clicks do not wrap: they stay its own. Ctrl+Page keys are still
    // Scintilla's, and still wrap.)
    bool keyPress(const QKeyEvent &event);

    // The moves, each as Scintilla's command of the same name makes it.
    void lineUpDown(int direction, bool extend);
    void page(int direction, bool extend);
    void documentEdge(int direction, bool extend);
    void charLeftRight(int direction, bool extend);
    void displayLineEdge(int direction, bool extend);
    void word(int direction, bool extend);
    void paragraph(int direction, bool extend);
    // Ctrl+Backspace (direction < 0) and Ctrl+Delete.
    void deleteWord(int direction, bool);

private:
    // Scintilla's command bound to the key, or 0.
    int commandFor(const QKeyEvent &event) const;
    // The column Up and Down keep to: the one they last kept, while the caret stays where
    // they left it, else the caret's own.
    int column(int caret) const;
    // After a move across: the caret's column is the one to keep, for Scintilla too.
    void takeCaretColumn();
    // Puts the caret at position (out of a character it would split, towards direction),
    // keeping the anchor when extending, and brings it into view.
    void moveCaret(int position, int direction, bool extend);
    int outsideCharacter(int position, int direction) const;
    void probe();
    void keepFollowing();
    // Where Scintilla's own command puts a caret that stood alone at from, by its own word
    // and paragraph rules, made on a view of the same document that does not wrap.
    int unwrappedMove(int command, int from);

    QsciScintilla &m_editor;
    std::unique_ptr<QsciScintillaBase> m_unwrapped;
    bool m_pending = false;
    int m_columnX = 0;
    int m_columnAt = -1;
    // Paints left after a move during which the caret is kept in view: drawing wraps the
    // lines shown, which may push the caret's line down.
    int m_follow = 0;
    // After followCaret: the caret and the document line at the top as last seen, so that
    // a move or a scroll of the user's own ends it.
    bool m_following = false;
    int m_followCaret = -1;
    int m_followTop = -1;
    // Scintilla's idle wrap runs a slice of about 10 ms on every turn of the event loop;
    // turns that come back quickly in a row say that it has gone through.
    QTimer m_probe;
    QElapsedTimer m_sinceTurn;
    int m_quickTurns = 0;
};
