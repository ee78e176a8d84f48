// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QsciScintillaBase;

// Keeps every caret and anchor off the middle of a CR LF pair, so no key, paste or drop
// can split a line break into a bare CR and a bare LF. Scintilla's own moves step over a
// pair; what is left are positions set from outside, which are moved out of the pair as
// the editor shows them and before it handles a key, a typed text or a drop.
class LineBreakGuard : public QObject
{
public:
    explicit LineBreakGuard(QsciScintillaBase &editor);

    // Moves any caret or anchor that splits a pair out of it: an empty selection to after
    // the pair, a selection's ends outwards so that it holds the pair whole.
    void snap();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QsciScintillaBase &m_editor;
};
