/*
 * Checks the table from key presses to commands without a view or a document. actionFor looks at
 * the key, its modifiers, its text and a few flags about the editor, and gives back a command with
 * two flags, extend and word. isCaretMove then sorts commands into those that move the caret and
 * the others.
 */
#include "editor/KeyMap.h"

#include <gtest/gtest.h>

using editor::KeyAction;
using editor::KeyCommand;
using editor::KeyPress;
namespace KeyMap = editor::KeyMap;

namespace {
// Short names keep each row of the table on one line; modifiers are joined with |, as in ctrl |
// shift.
constexpr Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
                                alt = Qt::AltModifier;
}

// A key's own meaning comes before its text: Backspace, Return and Ctrl+A carry control characters
// as text and still give their commands. What is left is typed only if the text is printable or a
// tab and Ctrl is not held, so Alt+E types é while Ctrl+Q, Escape and DEL are unhandled. Enter on
// the keypad carries KeypadModifier, which must not get in the way.
TEST(KeyMap, KeysWithModifiersGiveTheirCommand)
{
    struct Case {
        const char* what;
        KeyPress press;
        KeyAction action;
    };
    // Stands in the text position wherever a row has to reach the flags after it.
    const QString noText;
    // After the text come three flags: a selection exists, the caret line is in use, and
    // indentation is locked. Left out, they act as false, true and false. A selection changes Left
    // and Right only without Shift: they collapse it, even with Ctrl, while Shift+Left goes on
    // extending. Without the caret line Ctrl+Left is a plain character step and needs Alt as well
    // for the non-letter step. For Up and Down, Ctrl wins over Alt.
    const Case cases[] = {
        {"left collapses a selection", {Qt::Key_Left, none, noText, true}, {KeyCommand::CollapseLeft}},
        {"right collapses a selection", {Qt::Key_Right, ctrl, noText, true}, {KeyCommand::CollapseRight}},
        {"shift left extends a selection", {Qt::Key_Left, shift, noText, true}, {KeyCommand::CharLeft, true}},
        {"right", {Qt::Key_Right, none}, {KeyCommand::CharRight}},
        {"ctrl left: line start", {Qt::Key_Left, ctrl}, {KeyCommand::LineStart}},
        {"ctrl shift right: line end, extending", {Qt::Key_Right, ctrl | shift}, {KeyCommand::LineEnd, true}},
        {"ctrl alt left without a caret line: non-letter", {Qt::Key_Left, ctrl | alt, noText, false, false}, {KeyCommand::NonAlphaLeft}},
        {"ctrl left without a caret line: a character", {Qt::Key_Left, ctrl, noText, false, false}, {KeyCommand::CharLeft}},
        {"alt shift right", {Qt::Key_Right, alt | shift}, {KeyCommand::NonAlphaRight, true}},
        {"up", {Qt::Key_Up, none}, {KeyCommand::RowUp}},
        {"shift down", {Qt::Key_Down, shift}, {KeyCommand::RowDown, true}},
        {"ctrl up: text start", {Qt::Key_Up, ctrl | alt}, {KeyCommand::TextStart}},
        {"ctrl shift down: text end", {Qt::Key_Down, ctrl | shift}, {KeyCommand::TextEnd, true}},
        {"alt up: a page of rows", {Qt::Key_Up, alt}, {KeyCommand::PageRowsUp}},
        {"alt shift down", {Qt::Key_Down, alt | shift}, {KeyCommand::PageRowsDown, true}},
        {"home scrolls, shift or not", {Qt::Key_Home, shift}, {KeyCommand::ScrollTop}},
        {"end scrolls", {Qt::Key_End, ctrl}, {KeyCommand::ScrollBottom}},
        {"page up scrolls", {Qt::Key_PageUp, none}, {KeyCommand::ScrollPageUp}},
        {"page down scrolls", {Qt::Key_PageDown, shift}, {KeyCommand::ScrollPageDown}},
        {"backspace", {Qt::Key_Backspace, none, QStringLiteral("\b")}, {KeyCommand::DeleteBack}},
        {"alt delete: a word", {Qt::Key_Delete, alt}, {KeyCommand::DeleteForward, false, true}},
        {"return", {Qt::Key_Return, shift, QStringLiteral("\r")}, {KeyCommand::NewLine}},
        {"enter", {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")}, {KeyCommand::NewLine}},
        {"ctrl a", {Qt::Key_A, ctrl, QStringLiteral("\x01")}, {KeyCommand::SelectAll}},
        {"ctrl c", {Qt::Key_C, ctrl}, {KeyCommand::Copy}},
        {"ctrl x", {Qt::Key_X, ctrl}, {KeyCommand::Cut}},
        {"ctrl v", {Qt::Key_V, ctrl}, {KeyCommand::Paste}},
        {"ctrl z", {Qt::Key_Z, ctrl}, {KeyCommand::Undo}},
        {"tab over a selection indents", {Qt::Key_Tab, none, QStringLiteral("\t"), true}, {KeyCommand::Indent}},
        {"shift tab over a selection outdents", {Qt::Key_Tab, shift, QStringLiteral("\t"), true}, {KeyCommand::Outdent}},
        {"backtab outdents", {Qt::Key_Backtab, shift, noText, true}, {KeyCommand::Outdent}},
        {"tab without a selection types", {Qt::Key_Tab, none, QStringLiteral("\t")}, {KeyCommand::Type}},
        {"tab while indentation is locked", {Qt::Key_Tab, none, QStringLiteral("\t"), true, true, true}, {KeyCommand::Unhandled}},
        {"backtab while locked: nothing to type", {Qt::Key_Backtab, shift, noText, true, true, true}, {KeyCommand::Unhandled}},
        {"ctrl tab over a selection", {Qt::Key_Tab, ctrl, QStringLiteral("\t"), true}, {KeyCommand::Unhandled}},
        {"a letter", {Qt::Key_A, shift, QStringLiteral("A")}, {KeyCommand::Type}},
        {"alt letter types", {Qt::Key_E, alt, QStringLiteral("\u00e9")}, {KeyCommand::Type}},
        {"ctrl letter not typed", {Qt::Key_Q, ctrl, QStringLiteral("q")}, {KeyCommand::Unhandled}},
        {"a control character", {Qt::Key_Escape, none, QStringLiteral("\x1b")}, {KeyCommand::Unhandled}},
        {"DEL", {Qt::Key_unknown, none, QStringLiteral("\x7f")}, {KeyCommand::Unhandled}},
        {"no text", {Qt::Key_F5, none, noText}, {KeyCommand::Unhandled}},
    };
    for (const Case& c : cases) {
        const KeyAction got = KeyMap::actionFor(c.press);
        // The cast makes a failure print the command's number, and the text after it names the
        // row.
        EXPECT_EQ(int(got.command), int(c.action.command)) << c.what;
        EXPECT_EQ(got.extend, c.action.extend) << c.what;
        EXPECT_EQ(got.word, c.action.word) << c.what;
    }
}

// The KeyInput tests show the same split at work: caret moves end the current typing first,
// scrolls do not. A new command that moves the caret has to be counted here too.
TEST(KeyMap, OnlyTheArrowsAreCaretMoves)
{
    EXPECT_TRUE(KeyMap::isCaretMove(KeyCommand::CollapseLeft));
    EXPECT_TRUE(KeyMap::isCaretMove(KeyCommand::PageRowsDown));
    EXPECT_FALSE(KeyMap::isCaretMove(KeyCommand::ScrollTop));
    EXPECT_FALSE(KeyMap::isCaretMove(KeyCommand::Type));
}
