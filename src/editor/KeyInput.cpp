/*
 * Turns a key press into caret moves, scrolls and edits of the view. press() offers the key to the
 * host first, then to the completion, then to the key map, and the first to take it ends the
 * search; a key that none takes gives false. run() carries out the mapped action, working from the
 * selection as it stood before the key. hostKey() stands apart and gives a key as text.
 */
#include "KeyInput.h"

#include "CaretSteps.h"

#include <QKeyEvent>

#include <algorithm>

namespace editor {

QString KeyInput::hostKey(const QKeyEvent& event)
{
    // Looked up by the key alone, so modifiers make no difference, and Tab and Backtab give the
    // same character. A key not listed falls through to the event's own text.
    static const std::pair<int, char16_t> codes[] = {
        {Qt::Key_Home, 1},   {Qt::Key_End, 4},       {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9},
        {Qt::Key_PageUp, 11}, {Qt::Key_PageDown, 12}, {Qt::Key_Return, 13},  {Qt::Key_Enter, 3},   {Qt::Key_Escape, 27},
        {Qt::Key_Left, 28},  {Qt::Key_Right, 29},    {Qt::Key_Up, 30},       {Qt::Key_Down, 31},   {Qt::Key_Delete, 127},
    };
    for (const auto& [key, code] : codes) {
        if (event.key() == key)
            return QString(QChar(code));
    }
    return event.text();
}

bool KeyInput::press(const QKeyEvent& event)
{
    if (mView.hostTakesKey(event)) {
        mView.redraw();
        return true;
    }
    mView.keyReached();
    if (mView.completionTakes(event))
        return true;
    const CaretSelection& sel = mView.caret();
    const TextLine caretLine = mView.lines().getLine(sel.caretLine());
    // run() uses caretLine unchecked for LineStart and LineEnd, so the map is told whether there
    // is such a line.
    const KeyAction action = KeyMap::actionFor(
        {event.key(), event.modifiers(), event.text(), sel.length() > 0, !caretLine.isNull(), mView.tabLocked()});
    if (action.command == KeyCommand::Unhandled)
        return false;
    run(action, event.text(), caretLine);
    return true;
}

qint64 KeyInput::lineEnd(const TextLine& line)
{
    // Held so that the three values belong to one state of the table. At offset 10, with length 8
    // and a two-character delimiter, the end is 16.
    LinesLock lock(mView.lines());
    return line.Offset() + line.Length() - line.delimiterLength();
}

void KeyInput::run(const KeyAction& action, const QString& text, const TextLine& caretLine)
{
    const CaretSelection& sel = mView.caret();
    const qint64 anchor = sel.extendFrom();
    auto moveTo = [&](qint64 pos) { mView.selectTo(action.extend ? anchor : pos, pos); };
    // Copied before any move: sel refers to the view's own selection, while these keep the values
    // from before the key.
    const qint64 start = sel.start(), end = sel.start() + sel.length(), caret = sel.caret();
    const qint64 rows = mView.pageRows();
    // One row less than the view shows, so that scrolling keeps a row in sight: 30 rows give 29,
    // and a view of one row still scrolls by 1.
    const qint64 page = std::max<qint64>(1, rows - 1);
    if (KeyMap::isCaretMove(action.command))
        mView.endTyping();
    switch (action.command) {
    case KeyCommand::CollapseLeft: mView.selectTo(start, start); break;
    case KeyCommand::CollapseRight: mView.selectTo(end, end); break;
    case KeyCommand::LineStart: moveTo(caretLine.Offset()); break;
    case KeyCommand::LineEnd: moveTo(lineEnd(caretLine)); break;
    case KeyCommand::NonAlphaLeft: moveTo(mView.previousNonAlpha(caret)); break;
    case KeyCommand::NonAlphaRight: moveTo(mView.nextNonAlpha(caret)); break;
    case KeyCommand::CharLeft:
        moveTo(CaretSteps::left(mView.document(), caret));
        if (!action.extend)
            mView.matchBracketAt(sel.caret());
        break;
    case KeyCommand::CharRight:
        moveTo(CaretSteps::right(mView.document(), caret));
        // The old caret, where CharLeft asks for the new one: going right from 4 to 5 and left
        // from 5 to 4 both look at position 4, the character stepped over.
        if (!action.extend)
            mView.matchBracketAt(caret);
        break;
    case KeyCommand::TextStart: moveTo(0); break;
    case KeyCommand::TextEnd: moveTo(mView.textLength()); break;
    case KeyCommand::RowUp: mView.moveCaretVertically(-1, action.extend); break;
    case KeyCommand::RowDown: mView.moveCaretVertically(1, action.extend); break;
    case KeyCommand::PageRowsUp: mView.moveCaretVertically(-rows, action.extend); break;
    case KeyCommand::PageRowsDown: mView.moveCaretVertically(rows, action.extend); break;
    case KeyCommand::ScrollTop: mView.scrollTo(mView.scrollX(), 0); break;
    case KeyCommand::ScrollBottom: mView.scrollTo(mView.scrollX(), mView.lines().Count()); break;
    case KeyCommand::ScrollPageUp: mView.scrollTo(mView.scrollX(), mView.topRow() - page); break;
    case KeyCommand::ScrollPageDown: mView.scrollTo(mView.scrollX(), mView.topRow() + page); break;
    case KeyCommand::DeleteBack:
    case KeyCommand::DeleteForward:
        // Called before the edit it is meant for; deletions pass false, typing and new lines true.
        mView.startUndoEvent(false);
        mView.deleteChars(action.command == KeyCommand::DeleteForward, action.word);
        break;
    case KeyCommand::NewLine:
        mView.startUndoEvent(true);
        mView.typeText(QString::fromLatin1(mView.lines().lineEnding()), true);
        break;
    case KeyCommand::Type:
        mView.startUndoEvent(true);
        mView.typeText(text, false);
        break;
    case KeyCommand::Indent:
    case KeyCommand::Outdent: mView.indentSelection(action.command == KeyCommand::Indent); break;
    case KeyCommand::SelectAll:
    case KeyCommand::Copy:
    case KeyCommand::Cut:
    case KeyCommand::Paste:
    case KeyCommand::Undo:
    case KeyCommand::Redo: mView.runStandard(action.command); break;
    case KeyCommand::Unhandled: break;
    }
}

} // namespace editor
