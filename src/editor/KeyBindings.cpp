// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/KeyBindings.h"

#include "editor/ScintillaCalls.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>

#include <map>

namespace KeyBindings {

namespace {

using C = QsciCommand;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;

// Whole-line Home and End as in a rich-text box: to the edges of the line as shown
// (wrapped), not Scintilla's first non-blank.
std::vector<Binding> makeSet()
{
    // Order counts where a command appears twice: apply() makes the first entry the command's key
    // and the second its alternate key. DeleteBack and Newline use both places, each with a plain
    // key and its Shift form. A third entry for the same command would replace the second, since a
    // command holds no more than two.
    return {
        {Qt::Key_Left, C::CharLeft},
        {kShift | Qt::Key_Left, C::CharLeftExtend},
        {kCtrl | Qt::Key_Left, C::WordLeft},
        {kCtrl | kShift | Qt::Key_Left, C::WordLeftExtend},
        {Qt::Key_Right, C::CharRight},
        {kShift | Qt::Key_Right, C::CharRightExtend},
        {kCtrl | Qt::Key_Right, C::WordRight},
        {kCtrl | kShift | Qt::Key_Right, C::WordRightExtend},
        {Qt::Key_Up, C::LineUp},
        {kShift | Qt::Key_Up, C::LineUpExtend},
        {kCtrl | Qt::Key_Up, C::ParaUp},
        {kCtrl | kShift | Qt::Key_Up, C::ParaUpExtend},
        {Qt::Key_Down, C::LineDown},
        {kShift | Qt::Key_Down, C::LineDownExtend},
        {kCtrl | Qt::Key_Down, C::ParaDown},
        {kCtrl | kShift | Qt::Key_Down, C::ParaDownExtend},
        {Qt::Key_Home, C::HomeDisplay},
        {kShift | Qt::Key_Home, C::HomeDisplayExtend},
        {kCtrl | Qt::Key_Home, C::DocumentStart},
        {kCtrl | kShift | Qt::Key_Home, C::DocumentStartExtend},
        {Qt::Key_End, C::LineEndDisplay},
        {kShift | Qt::Key_End, C::LineEndDisplayExtend},
        {kCtrl | Qt::Key_End, C::DocumentEnd},
        {kCtrl | kShift | Qt::Key_End, C::DocumentEndExtend},
        {Qt::Key_PageUp, C::PageUp},
        {kShift | Qt::Key_PageUp, C::PageUpExtend},
        {kCtrl | Qt::Key_PageUp, C::StutteredPageUp},
        {kCtrl | kShift | Qt::Key_PageUp, C::StutteredPageUpExtend},
        {Qt::Key_PageDown, C::PageDown},
        {kShift | Qt::Key_PageDown, C::PageDownExtend},
        {kCtrl | Qt::Key_PageDown, C::StutteredPageDown},
        {kCtrl | kShift | Qt::Key_PageDown, C::StutteredPageDownExtend},
        {Qt::Key_Backspace, C::DeleteBack},
        {kShift | Qt::Key_Backspace, C::DeleteBack},
        {kCtrl | Qt::Key_Backspace, C::DeleteWordLeft},
        {Qt::Key_Delete, C::Delete},
        {kCtrl | Qt::Key_Delete, C::DeleteWordRight},
        {Qt::Key_Return, C::Newline},
        {kShift | Qt::Key_Return, C::Newline},
        {kCtrl | Qt::Key_Z, C::Undo},
        {kCtrl | Qt::Key_Y, C::Redo},
        {kCtrl | Qt::Key_A, C::SelectAll},
        {Qt::Key_Insert, C::EditToggleOvertype},
    };
}

} // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid for callers to keep.
const std::vector<Binding> &richEditorSet()
{
    static const std::vector<Binding> set = makeSet();
    return set;
}

void apply(QsciScintilla &editor)
{
    QsciCommandSet *commands = editor.standardCommands();
    // All clearing comes before the first setKey. Commands the table does not list would otherwise
    // keep their default keys, and clearing Scintilla's map any later would wipe the keys just
    // given.
    commands->clearKeys();
    commands->clearAlternateKeys();
    // Scintilla's own key map may hold keys QScintilla's list does not name.
    sci::clearAllCommandKeys(editor);
    // A command takes at most two keys: its key and its alternate key.
    std::map<C::Command, int> keysGiven;
    for (const Binding &binding : richEditorSet()) {
        QsciCommand *command = commands->find(binding.command);
        // A command the set does not hold is passed over, and its key stays unbound.
        if (!command)
            continue;
        const int key = binding.key.toCombined();
        // A command not seen before starts at 0 in the map. Backspace finds 0 for DeleteBack and
        // becomes its key; Shift+Backspace then finds 1 and becomes its alternate key.
        if (keysGiven[binding.command]++ == 0)
            command->setKey(key);
        else
            command->setAlternateKey(key);
    }
}

// Reads the bindings back from the editor rather than from the table. The order is that of
// QScintilla's command list, so a comparison with richEditorSet() must not depend on order.
std::vector<Binding> current(QsciScintilla &editor)
{
    std::vector<Binding> bound;
    for (QsciCommand *command : editor.standardCommands()->commands()) {
        // 0 stands for no key. A command with two keys gives two entries, one with none gives no
        // entry.
        for (int key : {command->key(), command->alternateKey()}) {
            if (key != 0)
                bound.push_back({QKeyCombination::fromCombined(key), command->command()});
        }
    }
    return bound;
}

// Judges the modifiers alone. Shift passes, as it makes capitals, but so does a bare arrow key: a
// caller must still look at whether the event has any text.
bool typesText(const QKeyEvent &event)
{
    return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool runs(const QsciScintilla &editor, const QKeyEvent &event, QsciCommand::Command command)
{
    // Other flags are masked off because the lookup compares the whole combined value. An arrow on
    // the numeric keypad carries KeypadModifier and would otherwise match no binding.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QsciCommand *bound = editor.standardCommands()->boundTo(
        QKeyCombination(modifiers, Qt::Key(event.key())).toCombined());
    // No command is found for an unbound key, and the answer is then false.
    return bound && bound->command() == command;
}

} // namespace KeyBindings
