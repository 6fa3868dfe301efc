// Which key with which modifiers does what in the editor control: caret moves, selection
// extension, scrolling, deletion, Return, Tab/Backtab, the standard commands and typing.
#pragma once

#include <QString>
#include <Qt>

namespace editor {

enum class KeyCommand {
    Unhandled,      // left to the platform
    CollapseLeft,   // caret to the selection's start
    CollapseRight,  // caret to the selection's end
    CharLeft,
    CharRight,
    NonAlphaLeft,   // to the previous / next non-letter
    NonAlphaRight,
    LineStart,
    LineEnd,
    TextStart,
    TextEnd,
    RowUp,
    RowDown,
    PageRowsUp,     // the caret a page of rows up / down
    PageRowsDown,
    ScrollTop,
    ScrollBottom,
    ScrollPageUp,
    ScrollPageDown,
    DeleteBack,
    DeleteForward,
    NewLine,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Undo,
    Redo,
    Indent,         // the selected lines
    Outdent,
    Type,           // the key's text
};

struct KeyPress {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text = QString();
    bool hasSelection = false;
    bool hasCaretLine = true;
    bool tabLocked = false;  // indentation drawn or kept: Tab is the platform's
};

struct KeyAction {
    KeyCommand command = KeyCommand::Unhandled;
    bool extend = false;  // moves extend the selection
    bool word = false;    // deletion takes a word
    bool operator==(const KeyAction&) const = default;
};

namespace KeyMap {
// The standard commands follow the platform's key bindings (needs a QGuiApplication).
KeyAction actionFor(const KeyPress& press);
// Left/Right/Up/Down: the caret moves and starts a new undo event.
bool isCaretMove(KeyCommand command);
} // namespace KeyMap

} // namespace editor
