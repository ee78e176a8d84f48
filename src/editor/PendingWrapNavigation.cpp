// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PendingWrapNavigation.h"

#include "editor/EditGroup.h"

#include "editor/ParagraphEdge.h"
#include "editor/ScintillaCalls.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace {
// A turn of the event loop this short holds no wrap slice; this many in a row, and the
// wrap is through. (A slice lays out at least a screenful of lines and aims at 10 ms.)
constexpr qint64 kQuickTurnNs = 1'500'000;
constexpr int kQuickTurnsToEnd = 8;
} // namespace

PendingWrapNavigation::PendingWrapNavigation(QsciScintilla &editor)
    : m_editor(editor)
{
    m_probe.setInterval(0);
    connect(&m_probe, &QTimer::timeout, this, &PendingWrapNavigation::probe);
    connect(&editor, &QsciScintillaBase::SCN_PAINTED, this, [this] {
        if (m_follow > 0) {
            --m_follow;
            sci::scrollCaret(m_editor);
        }
        keepFollowing();
    });
}

PendingWrapNavigation::~PendingWrapNavigation() = default;

void PendingWrapNavigation::followCaret()
{
    m_following = true;
    sci::scrollCaret(m_editor);
    m_followCaret = sci::currentPos(m_editor);
    m_followTop = sci::firstShownLine(m_editor);
}

void PendingWrapNavigation::keepFollowing()
{
    if (!m_following)
        return;
    // Scintilla keeps the document line at the top where it was as it wraps; another line
    // there, or the caret elsewhere, is the user's doing.
    if (sci::currentPos(m_editor) != m_followCaret ||
        sci::firstShownLine(m_editor) != m_followTop || sci::selectionCount(m_editor) != 1) {
        m_following = false;
        return;
    }
    sci::scrollCaret(m_editor);
    m_followTop = sci::firstShownLine(m_editor);
    if (!m_pending)
        m_following = false;
}

void PendingWrapNavigation::linesPending()
{
    m_pending = true;
    m_quickTurns = 0;
    m_sinceTurn.start();
    m_probe.start();
}

void PendingWrapNavigation::probe()
{
    const qint64 turn = m_sinceTurn.nsecsElapsed();
    m_sinceTurn.start();
    m_quickTurns = turn < kQuickTurnNs ? m_quickTurns + 1 : 0;
    if (m_quickTurns >= kQuickTurnsToEnd) {
        m_pending = false;
        m_probe.stop();
    }
}

int PendingWrapNavigation::commandFor(const QKeyEvent &event) const
{
    // Text sent without a key (an input method, a synthetic event) is no command; every
    // unbound command has key 0.
    if (event.key() == 0 || event.key() == Qt::Key_unknown)
        return 0;
    const Qt::KeyboardModifiers mods =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    QsciCommand *command = m_editor.standardCommands()->boundTo(event.key() | int(mods));
    return command ? int(command->command()) : 0;
}

bool PendingWrapNavigation::keyPress(const QKeyEvent &event)
{
    if (!m_pending || sci::selectionCount(m_editor) != 1 || sci::selectionIsRectangle(m_editor))
        return false;
    using C = QsciCommand;
    using N = PendingWrapNavigation;
    struct Key
    {
        C::Command command;
        void (N::*move)(int direction, bool extend);
        int direction;
        bool extend;
    };
    static const Key keys[] = {
        {C::LineUp, &N::lineUpDown, -1, false},
        {C::LineUpExtend, &N::lineUpDown, -1, true},
        {C::LineDown, &N::lineUpDown, 1, false},
        {C::LineDownExtend, &N::lineUpDown, 1, true},
        {C::PageUp, &N::page, -1, false},
        {C::PageUpExtend, &N::page, -1, true},
        {C::PageDown, &N::page, 1, false},
        {C::PageDownExtend, &N::page, 1, true},
        {C::DocumentStart, &N::documentEdge, -1, false},
        {C::DocumentStartExtend, &N::documentEdge, -1, true},
        {C::DocumentEnd, &N::documentEdge, 1, false},
        {C::DocumentEndExtend, &N::documentEdge, 1, true},
        {C::CharLeft, &N::charLeftRight, -1, false},
        {C::CharLeftExtend, &N::charLeftRight, -1, true},
        {C::CharRight, &N::charLeftRight, 1, false},
        {C::CharRightExtend, &N::charLeftRight, 1, true},
        {C::HomeDisplay, &N::displayLineEdge, -1, false},
        {C::HomeDisplayExtend, &N::displayLineEdge, -1, true},
        {C::LineEndDisplay, &N::displayLineEdge, 1, false},
        {C::LineEndDisplayExtend, &N::displayLineEdge, 1, true},
        {C::WordLeft, &N::word, -1, false},
        {C::WordLeftExtend, &N::word, -1, true},
        {C::WordRight, &N::word, 1, false},
        {C::WordRightExtend, &N::word, 1, true},
        {C::ParaUp, &N::paragraph, -1, false},
        {C::ParaUpExtend, &N::paragraph, -1, true},
        {C::ParaDown, &N::paragraph, 1, false},
        {C::ParaDownExtend, &N::paragraph, 1, true},
        {C::DeleteWordLeft, &N::deleteWord, -1, false},
        {C::DeleteWordRight, &N::deleteWord, 1, false},
    };
    const int command = commandFor(event);
    for (const Key &key : keys) {
        if (key.command == command) {
            (this->*key.move)(key.direction, key.extend);
            return true;
        }
    }
    return false;
}

int PendingWrapNavigation::column(int caret) const
{
    return caret == m_columnAt ? m_columnX : sci::pointX(m_editor, caret) + sci::xOffset(m_editor);
}

void PendingWrapNavigation::takeCaretColumn()
{
    sci::chooseCaretX(m_editor);
    m_columnAt = -1;
}

int PendingWrapNavigation::outsideCharacter(int position, int direction) const
{
    // Scintilla's own step out of a character (a UTF-8 sequence or a CR LF pair).
    return direction < 0 ? sci::positionBefore(m_editor, position + 1)
                         : sci::positionAfter(m_editor, position - 1);
}

void PendingWrapNavigation::moveCaret(int position, int direction, bool extend)
{
    position = outsideCharacter(std::clamp(position, 0, sci::length(m_editor)), direction);
    const int anchor = extend ? sci::anchor(m_editor) : position;
    sci::setSelectionAsIs(m_editor, anchor, position);
    sci::scrollCaret(m_editor);
    m_follow = 2;
}

void PendingWrapNavigation::lineUpDown(int direction, bool extend)
{
    const int caret = sci::currentPos(m_editor);
    const int y = sci::pointY(m_editor, caret);
    const int x = column(caret);
    const int newY = y + direction * sci::textHeight(m_editor, 0);
    int position = sci::positionFromPoint(m_editor, x - sci::xOffset(m_editor), newY);
    // A wrapped line may give a place on the caret's own row going up, or skip a row going
    // down: step back until the row is right, as Scintilla does.
    if (direction < 0) {
        while (position > 0 && sci::pointY(m_editor, position) == y)
            position = sci::positionBefore(m_editor, position);
    } else if (position != sci::length(m_editor)) {
        while (position > caret && sci::pointY(m_editor, position) > newY)
            position = sci::positionBefore(m_editor, position);
    }
    moveCaret(position, direction, extend);
    m_columnX = x;
    m_columnAt = sci::currentPos(m_editor);
}

void PendingWrapNavigation::page(int direction, bool extend)
{
    const int caret = sci::currentPos(m_editor);
    const int y = sci::pointY(m_editor, caret);
    const int x = column(caret);
    const int lines = std::max(1, sci::linesOnScreen(m_editor) - 1);
    const int position = sci::positionFromPoint(
        m_editor, x - sci::xOffset(m_editor), y + direction * sci::textHeight(m_editor, 0) * lines);
    sci::setFirstVisibleLine(m_editor, sci::firstVisibleLine(m_editor) + direction * lines);
    moveCaret(position, position < caret ? -1 : 1, extend);
    m_columnX = x;
    m_columnAt = sci::currentPos(m_editor);
}

void PendingWrapNavigation::documentEdge(int direction, bool extend)
{
    moveCaret(direction < 0 ? 0 : sci::length(m_editor), direction, extend);
    takeCaretColumn();
}

void PendingWrapNavigation::charLeftRight(int direction, bool extend)
{
    const int caret = sci::currentPos(m_editor), anchor = sci::anchor(m_editor);
    if (!extend && caret != anchor) {
        // A selection collapses to its edge on that side.
        const int edge = direction < 0 ? std::min(caret, anchor) : std::max(caret, anchor);
        moveCaret(edge, direction, false);
    } else {
        moveCaret(caret + direction, direction, extend);
    }
    takeCaretColumn();
}

void PendingWrapNavigation::displayLineEdge(int direction, bool extend)
{
    const int caret = sci::currentPos(m_editor);
    const int y = sci::pointY(m_editor, caret);
    int position = 0;
    if (direction < 0) {
        position = sci::positionFromPoint(m_editor, 0, y);
    } else {
        // The end of a row that wraps is the place before the next row's first character;
        // the last row ends where the line does.
        const int line = sci::lineFromByte(m_editor, caret);
        const int lineEnd = sci::lineEnd(m_editor, line);
        const int nextRow = sci::positionFromPoint(m_editor, 0, y + sci::textHeight(m_editor, 0));
        position = nextRow > caret && nextRow <= lineEnd ? nextRow - 1 : lineEnd;
    }
    moveCaret(position, position < caret ? -1 : 1, extend);
    takeCaretColumn();
}

int PendingWrapNavigation::unwrappedMove(int command, int from)
{
    if (!m_unwrapped) {
        // Never shown; it holds the document only for the length of one command.
        m_unwrapped = std::make_unique<QsciScintillaBase>();
        sci::setModEventMask(*m_unwrapped, 0);
    }
    const QsciScintillaBase &view = *m_unwrapped;
    // The view scrolls to its caret and asks the document for the styles of the lines it
    // then shows; the editor would take that for a request from its own view, far from its
    // screen, and write every style waiting before them. The command changes no text.
    const QSignalBlocker quiet(&m_editor);
    sci::setDocPointer(view, sci::docPointer(m_editor));
    sci::setSelectionAsIs(view, from, from);
    sci::keyCommand(view, command);
    const int to = sci::currentPos(view);
    sci::setDocPointer(view, nullptr);
    return to;
}

void PendingWrapNavigation::word(int direction, bool extend)
{
    // A plain word move starts from the caret, whatever is selected.
    const int caret = sci::currentPos(m_editor);
    const int to = unwrappedMove(
        direction < 0 ? QsciScintillaBase::SCI_WORDLEFT : QsciScintillaBase::SCI_WORDRIGHT, caret);
    moveCaret(to, to < caret ? -1 : 1, extend);
    takeCaretColumn();
}

void PendingWrapNavigation::paragraph(int direction, bool extend)
{
    // Scintilla's paragraph move leaves the column Up and Down keep to as it was.
    const int caret = sci::currentPos(m_editor);
    const int x = column(caret);
    // Scintilla's rule read from the bytes (its own command tests each line with a few
    // calls); its command on the unwrapped view where the rule needs it.
    const std::optional<int> edge =
        direction < 0 ? ParagraphEdge::up(m_editor, caret) : ParagraphEdge::down(m_editor, caret);
    const int to = edge ? *edge
                        : unwrappedMove(direction < 0 ? QsciScintillaBase::SCI_PARAUP
                                                      : QsciScintillaBase::SCI_PARADOWN,
                                        caret);
    moveCaret(to, to < caret ? -1 : 1, extend);
    m_columnX = x;
    m_columnAt = sci::currentPos(m_editor);
}

void PendingWrapNavigation::deleteWord(int direction, bool)
{
    const int caret = sci::currentPos(m_editor);
    const int to = unwrappedMove(
        direction < 0 ? QsciScintillaBase::SCI_WORDLEFT : QsciScintillaBase::SCI_WORDRIGHT, caret);
    if (direction < 0) {
        // The selection's ends move with the removal, as under Scintilla's command.
        sci::deleteRange(m_editor, to, caret - to);
    } else {
        // Scintilla's Ctrl+Delete drops the selection first and is a step of its own.
        sci::setSelectionAsIs(m_editor, caret, caret);
        const EditGroup group(m_editor);
        sci::deleteRange(m_editor, caret, to - caret);
    }
    sci::scrollCaret(m_editor);
    m_follow = 2;
    takeCaretColumn();
}
