// A key pressed in an editor view: the host's hook, completion's turn, then the command KeyMap
// gives for it run on the view: caret moves, scrolling, deletion, new lines, typing and the
// standard commands. The view it works on answers through KeyView.
#pragma once

#include "CaretSelection.h"
#include "KeyMap.h"
#include "LineManager.h"
#include "TextDocument.h"
#include "TextLine.h"

#include <QString>

class QKeyEvent;

namespace editor {

// What the keys read and change in their view.
class KeyView {
public:
    virtual ~KeyView() = default;
    virtual TextDocument& document() = 0;
    virtual LineManager& lines() = 0;
    virtual qint64 textLength() = 0;
    virtual const CaretSelection& caret() const = 0;
    // The host's key hook: true takes the key away from the view.
    virtual bool hostTakesKey(const QKeyEvent& event) = 0;
    // A key reached the view: the caret's blinking starts over.
    virtual void keyReached() = 0;
    // Completion's turn first: true when it used the key.
    virtual bool completionTakes(const QKeyEvent& event) = 0;
    // Indentation drawn or kept: Tab is the platform's.
    virtual bool tabLocked() = 0;
    // Rows a page holds.
    virtual qint64 pageRows() = 0;
    virtual qint64 scrollX() = 0;
    virtual qint64 topRow() = 0;
    virtual void scrollTo(qint64 x, qint64 row) = 0;
    virtual void selectTo(qint64 anchor, qint64 caret) = 0;
    virtual void moveCaretVertically(qint64 rows, bool extend) = 0;
    virtual qint64 previousNonAlpha(qint64 pos) = 0;
    virtual qint64 nextNonAlpha(qint64 pos) = 0;
    virtual void matchBracketAt(qint64 pos) = 0;
    // A caret move: the next typing starts a new undo event.
    virtual void endTyping() = 0;
    virtual void startUndoEvent(bool typed) = 0;
    virtual void deleteChars(bool forward, bool word) = 0;
    // The selection replaced by typed text; a new line also indents.
    virtual void typeText(const QString& text, bool newLine) = 0;
    virtual void indentSelection(bool indent) = 0;
    // SelectAll, Copy, Cut, Paste, Undo and Redo.
    virtual void runStandard(KeyCommand command) = 0;
    virtual void redraw() = 0;
};

class KeyInput {
public:
    explicit KeyInput(KeyView& view) : mView(view) {}

    // The key string of a key press as the host hears it (arrows 28 to 31, Return 13,
    // Backspace 8, Delete 127, ...; else the typed text).
    static QString hostKey(const QKeyEvent& event);

    // The view's key event; false leaves it to the widget.
    bool press(const QKeyEvent& event);
    void run(const KeyAction& action, const QString& text, const TextLine& caretLine);

private:
    // Where the line's text ends, before its delimiter.
    qint64 lineEnd(const TextLine& line);

    KeyView& mView;
};

} // namespace editor
