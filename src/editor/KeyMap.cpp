/*
 * Maps one key press to a command by testing it in a fixed order and returning at the first match.
 * Arrows, scrolling keys, deletion and Return are settled by key code alone, then the platform's
 * bindings for the standard commands are tried, then Tab, and last the typed text. Nothing is
 * stored between calls: selection, caret line and Tab lock come in with the KeyPress, and a press
 * nothing matches gives Unhandled.
 */
#include "KeyMap.h"

#include <QKeySequence>
#include <QList>

#include <utility>

namespace editor::KeyMap {

namespace {

// The order of the tests decides mixed cases: Ctrl+Left with a selection and no Shift collapses
// the selection and does not go to the line start. Without a caret line, Ctrl falls through to the
// Alt and character moves.
KeyAction arrow(int key, bool shift, bool ctrl, bool alt, const KeyPress& press)
{
    const bool left = key == Qt::Key_Left;
    if (!shift && press.hasSelection)
        return {left ? KeyCommand::CollapseLeft : KeyCommand::CollapseRight};
    if (ctrl && press.hasCaretLine)
        return {left ? KeyCommand::LineStart : KeyCommand::LineEnd, shift};
    if (alt)
        return {left ? KeyCommand::NonAlphaLeft : KeyCommand::NonAlphaRight, shift};
    return {left ? KeyCommand::CharLeft : KeyCommand::CharRight, shift};
}

// As QKeyEvent::matches.
bool matches(const KeyPress& press, QKeySequence::StandardKey standard)
{
    // The keypad and group-switch bits are cleared because a binding holds only key and main
    // modifiers; left in, they would make the comparison fail.
    const int combined = (press.modifiers | Qt::KeyboardModifiers(press.key)).toInt() & ~int(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    return QKeySequence::keyBindings(standard).contains(QKeySequence(combined));
}

} // namespace

KeyAction actionFor(const KeyPress& press)
{
    const bool shift = press.modifiers & Qt::ShiftModifier, ctrl = press.modifiers & Qt::ControlModifier,
               alt = press.modifiers & Qt::AltModifier;
    switch (press.key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        return arrow(press.key, shift, ctrl, alt, press);
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = press.key == Qt::Key_Up;
        if (ctrl)
            return {up ? KeyCommand::TextStart : KeyCommand::TextEnd, shift};
        if (alt)
            return {up ? KeyCommand::PageRowsUp : KeyCommand::PageRowsDown, shift};
        return {up ? KeyCommand::RowUp : KeyCommand::RowDown, shift};
    }
    case Qt::Key_Home:
        return {KeyCommand::ScrollTop};
    case Qt::Key_End:
        return {KeyCommand::ScrollBottom};
    case Qt::Key_PageUp:
        return {KeyCommand::ScrollPageUp};
    case Qt::Key_PageDown:
        return {KeyCommand::ScrollPageDown};
    case Qt::Key_Backspace:
        return {KeyCommand::DeleteBack, false, alt};
    case Qt::Key_Delete:
        return {KeyCommand::DeleteForward, false, alt};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {KeyCommand::NewLine};
    default:
        break;
    }
    const std::pair<QKeySequence::StandardKey, KeyCommand> standard[] = {
        {QKeySequence::SelectAll, KeyCommand::SelectAll}, {QKeySequence::Copy, KeyCommand::Copy},
        {QKeySequence::Cut, KeyCommand::Cut},             {QKeySequence::Paste, KeyCommand::Paste},
        {QKeySequence::Undo, KeyCommand::Undo},           {QKeySequence::Redo, KeyCommand::Redo},
    };
    for (const auto& [keys, command] : standard) {
        if (matches(press, keys))
            return {command};
    }
    const bool tab = press.key == Qt::Key_Tab || press.key == Qt::Key_Backtab;
    // Without a selection an unlocked Tab gets past this test and is typed as a tab character
    // below.
    if (tab && press.hasSelection && !press.tabLocked && !ctrl)
        return {press.key == Qt::Key_Backtab || shift ? KeyCommand::Outdent : KeyCommand::Indent};
    if (press.key == Qt::Key_Tab && press.tabLocked)
        return {};
    // Control characters are not typed.
    const QString& text = press.text;
    // Only the first character is tested: Escape (0x1B) is turned away, Tab (0x09) is let through
    // by name.
    if (!text.isEmpty() && !ctrl && (text[0].unicode() >= 0x20 || text[0] == QLatin1Char('\t')) && text[0].unicode() != 0x7F)
        return {KeyCommand::Type};
    return {};
}

bool isCaretMove(KeyCommand command)
{
    // Relies on the order of the enum: a command inserted between these two counts as a caret
    // move.
    return command >= KeyCommand::CollapseLeft && command <= KeyCommand::PageRowsDown;
}

} // namespace editor::KeyMap
