// The editor control's caret and selection moves, keys and mouse clicks.
#include "ZideruVodeVidaz.h"

#include "CaretSteps.h"
#include "EditFieldGlobals.h"
#include "KeyMap.h"
#include "MouseMap.h"
#include "OnExit.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QStyleHints>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace editor {

namespace G = EditFieldGlobals;

// ---- caret and selection ---------------------------------------------------------------------

void ZideruVodeVidaz::changeSelection(qint64 start, qint64 length, bool flag)
{
    if (start == mCaret.start() && length == mCaret.length())
        return;
    std::tie(start, length) = CaretSelection::clamped(start, length, TextLength());
    const auto whole = keepPlaceholdersWhole(mCaret.start(), mCaret.length(), start, length);
    mCaret.select(start, length, lines());
    enableBlinker(length == 0);
    InvalidateAllLines();
    tellSelection(whole, flag);
    selectionChangedForCompletion();
    Redraw(false);
}

// ---- keyboard and mouse ----------------------------------------------------------------------

void ZideruVodeVidaz::selectTo(qint64 anchor, qint64 caret)
{
    const qint64 n = TextLength();
    anchor = std::clamp<qint64>(anchor, 0, n);
    caret = std::clamp<qint64>(caret, 0, n);
    const auto whole = keepCaretOffPlaceholders(anchor, caret);
    const bool changed = mCaret.selectTo(anchor, caret, lines());
    enableBlinker(mCaret.length() == 0);
    if (changed) {
        InvalidateAllLines();
        tellSelection(whole, false);
        selectionChangedForCompletion();
    }
    ViewToCharPos(mCaret.caretLine(), mCaret.caret());
    if (!mCaret.inVerticalMove())
        updateDesiredColumn(-1);
    Redraw(false);
}

void ZideruVodeVidaz::moveCaretVertically(qint64 rows, bool extend)
{
    LineManager& table = lines();
    if (table.Count() == 0)
        return;
    const qint64 anchor = extend ? mCaret.extendFrom() : mCaret.caret();
    // A caret placed by other means since the last vertical move brings its own column.
    if (mCaret.movedSinceVerticalMove())
        updateDesiredColumn(-1);
    // Past the first row: the start of the text; past the last: the end of its text. Otherwise
    // the kept column, so that the caret comes back to it after shorter lines.
    const qint64 lastRow = table.Count() - 1 - invisibleLines();
    const qint64 row = rowOfLine(mCaret.caretLine()) + rows;
    qint64 pos = 0;
    if (row > lastRow) {
        const TextLine last = table.getLine(std::clamp<qint64>(lineOfRow(lastRow), 0, table.Count() - 1));
        pos = last.Offset() + last.Length() - last.delimiterLength();
    } else if (row >= 0) {
        pos = offsetForXPos(table.getLine(std::clamp<qint64>(lineOfRow(row), 0, table.Count() - 1)), caretDesiredColumn());
    }
    mCaret.beginVerticalMove();
    auto keep = [this] { mCaret.endVerticalMove(); };
    OnExit<decltype(keep)> done{keep};
    selectTo(extend ? anchor : pos, pos);
}

void ZideruVodeVidaz::startUndoEvent(bool typed) { CurrentEventID = mUndoEvents.eventFor(typed, CurrentEventID, ticks()); }

void ZideruVodeVidaz::keyPressEvent(QKeyEvent* event)
{
    if (KeyDown && KeyDown(keyString(*event))) {
        Redraw(false);
        return;
    }
    if (caretBlinker && caretBlinker->isActive())
        caretBlinker->start();
    if (offerKeyToCompletion(event))
        return;
    const TextLine caretLine = lines().getLine(mCaret.caretLine());
    const KeyAction action = KeyMap::actionFor({event->key(), event->modifiers(), event->text(), mCaret.length() > 0,
                                                !caretLine.isNull(), mKeepEntireTextIndented || mIndentVisually});
    if (action.command == KeyCommand::Unhandled)
        QWidget::keyPressEvent(event);
    else
        runKeyCommand(action, event->text(), caretLine);
}

void ZideruVodeVidaz::runKeyCommand(const KeyAction& action, const QString& text, const TextLine& caretLine)
{
    const qint64 anchor = mCaret.extendFrom();
    auto moveTo = [&](qint64 pos) { selectTo(action.extend ? anchor : pos, pos); };
    const qint64 start = mCaret.start(), end = mCaret.start() + mCaret.length(), caret = mCaret.caret();
    const qint64 page = std::max<qint64>(1, MaxVisibleLines() - 1);
    if (KeyMap::isCaretMove(action.command))
        CurrentEventID = 0;
    switch (action.command) {
    case KeyCommand::CollapseLeft: selectTo(start, start); break;
    case KeyCommand::CollapseRight: selectTo(end, end); break;
    case KeyCommand::LineStart: moveTo(caretLine.Offset()); break;
    case KeyCommand::LineEnd: moveTo(caretLine.Offset() + caretLine.Length() - caretLine.delimiterLength()); break;
    case KeyCommand::NonAlphaLeft: moveTo(previousNonAlpha(caret)); break;
    case KeyCommand::NonAlphaRight: moveTo(nextNonAlpha(caret)); break;
    case KeyCommand::CharLeft:
        moveTo(CaretSteps::left(mDocument, caret));
        if (!action.extend)
            matchBracketAt(mCaret.caret());
        break;
    case KeyCommand::CharRight:
        moveTo(CaretSteps::right(mDocument, caret));
        if (!action.extend)
            matchBracketAt(caret);
        break;
    case KeyCommand::TextStart: moveTo(0); break;
    case KeyCommand::TextEnd: moveTo(TextLength()); break;
    case KeyCommand::RowUp: moveCaretVertically(-1, action.extend); break;
    case KeyCommand::RowDown: moveCaretVertically(1, action.extend); break;
    case KeyCommand::PageRowsUp: moveCaretVertically(-MaxVisibleLines(), action.extend); break;
    case KeyCommand::PageRowsDown: moveCaretVertically(MaxVisibleLines(), action.extend); break;
    case KeyCommand::ScrollTop: changeScrollValues(mGeometry.scrollX(), 0); break;
    case KeyCommand::ScrollBottom: changeScrollValues(mGeometry.scrollX(), lines().Count()); break;
    case KeyCommand::ScrollPageUp: changeScrollValues(mGeometry.scrollX(), mGeometry.topRow() - page); break;
    case KeyCommand::ScrollPageDown: changeScrollValues(mGeometry.scrollX(), mGeometry.topRow() + page); break;
    case KeyCommand::DeleteBack:
    case KeyCommand::DeleteForward:
        startUndoEvent(false);
        deleteWord = action.word;
        DeleteChars(action.command == KeyCommand::DeleteForward);
        deleteWord = false;
        break;
    case KeyCommand::NewLine:
        startUndoEvent(true);
        private_replace(start, mCaret.length(), QString::fromLatin1(lines().lineEnding()), true, -1, false, false);
        autoIndentCaretLine(true);
        break;
    case KeyCommand::SelectAll: SelectAll(); break;
    case KeyCommand::Copy: Copy(); break;
    case KeyCommand::Cut: Cut(); break;
    case KeyCommand::Paste: Paste(); break;
    case KeyCommand::Undo: Undo(); break;
    case KeyCommand::Redo: Redo(); break;
    case KeyCommand::Indent:
    case KeyCommand::Outdent: indentSelection(action.command == KeyCommand::Indent); break;
    case KeyCommand::Type:
        startUndoEvent(true);
        private_replace(start, mCaret.length(), text, true, -1, false, false);
        autoIndentCaretLine(false);
        break;
    case KeyCommand::Unhandled: break;
    }
}

void ZideruVodeVidaz::SelectLine(qint64 line, bool redraw)
{
    if (line < 0 || line >= lines().Count()) {
        QApplication::beep();
        return;
    }
    if (!lines().getLine(line).visible())
        lines().revealLine(line);
    const TextLine l = lines().getLine(line);
    changeSelection(l.Offset(), l.Length() - l.delimiterLength(), false);
    if (redraw)
        Redraw(false);
}

void ZideruVodeVidaz::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    CurrentEventID = 0;
    Dragging = false;
    setFocus(Qt::MouseFocusReason);
    mDragTextOnDrag = false;
    const QPoint at = event->position().toPoint();
    if (MouseDown && MouseDown(at.x(), at.y()))
        return;
    lastMouseDown = at;
    multiClick = false;
    // A third quick click near the double click's place selects the line.
    if (mClicks.pressIsTriple(ticks(), at, QGuiApplication::styleHints()->mouseDoubleClickInterval())) {
        multiClick = true;
        lineSelecting = true;
        SelectLine(mCaret.caretLine());
        return;
    }
    lineSelecting = false;
    MousePress press{at, bool(event->modifiers() & Qt::ShiftModifier), LineNumOffset(), FoldingOffset()};
    qint64 line = -1;
    TextLine l;
    if (at.x() < press.gutterWidth) {
        const qint64 row = mGeometry.rowAtY(at.y(), TextHeight());
        line = std::clamp<qint64>(lineOfRow(row), 0, std::max<qint64>(lines().Count() - 1, 0));
        l = lines().getLine(line);
        press.foldable = mEnablelinefoldings && !l.isNull() && (l.isBlockStart() || l.isBlockEnd() || l.folded());
    } else {
        press.pos = CharPosAtXY(at.x(), at.y());
        press.selectionStart = mCaret.start();
        press.selectionLength = mCaret.length();
        press.extendFrom = mCaret.extendFrom();
    }
    const PressAction action = MouseMap::actionFor(press);
    switch (action.command) {
    case PressCommand::FoldLine:
    case PressCommand::SelectLine:
        emit GutterClicked(line, at.x(), at.y());
        selectedLine = line;
        if (action.command == PressCommand::FoldLine)
            ToggleLineFold(line);
        else
            SelectLine(line);
        dragAnchor = l.isNull() ? mCaret.caret() : l.Offset();
        return;
    case PressCommand::DragSelection:
        mDragTextOnDrag = true;
        return;
    case PressCommand::Select:
        if (!press.shift)
            selectedLine = -1;
        dragAnchor = action.anchor;
        selectTo(action.anchor, action.caret);
        return;
    }
}

void ZideruVodeVidaz::mouseMoveEvent(QMouseEvent* event)
{
    if (!event->buttons()) {
        // The word under the mouse; a hand over an address.
        const QPoint at = event->position().toPoint();
        const qint64 pos = CharPosAtXY(at.x(), at.y());
        const TextLine line = lines().getLine(lines().getLineNumberForOffset(pos, 0));
        const QString word = line.isNull() ? QString() : GetWord(pos - line.Offset(), Text(line.Offset(), line.Length()));
        emit WordUnderMouse(word);
        emit MouseMove(at.x(), at.y());
        setCursor(at.x() >= LineNumOffset() && IsURL(word) ? Qt::PointingHandCursor : Qt::IBeamCursor);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || lineSelecting) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (!MouseMap::movedFarEnough(lastMouseDown, at))
        return;
    Dragging = true;
    if (mDragTextOnDrag) {
        HandleTextDrag(at.x(), at.y());
        return;
    }
    // The selection follows the pointer as the view stood before this event's scrolling.
    setIgnoreRepaint(true);
    HandleDragOnGutter(at.x(), at.y());
    HandleVerticalMouseDrag(at.x(), at.y());
    HandleHorizontalMouseDrag(at.x(), at.y());
    setIgnoreRepaint(false);
    Redraw(false);
}

void ZideruVodeVidaz::mouseReleaseEvent(QMouseEvent* event)
{
    Dragging = false;
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && at.x() > LineNumOffset() && !multiClick)
        emit MouseUp(at.x(), at.y());
    if (event->button() == Qt::LeftButton && at.x() > LineNumOffset() && mDragTextOnDrag) {
        // A click inside the selection without a drag puts the caret at the release point.
        const bool dragged = mDragTextSelection.has_value();
        if (!dragged)
            changeSelection(CharPosAtXY(at.x(), at.y()), 0, false);
        endTextDrag();
    }
    QWidget::mouseReleaseEvent(event);
}

void ZideruVodeVidaz::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    mClicks.doubleClicked(ticks(), at);
    multiClick = true;
    handleDoubleClick(CharPosAtXY(at.x(), at.y()));
}

} // namespace editor
