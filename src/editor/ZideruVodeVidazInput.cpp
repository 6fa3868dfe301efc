// The editor control's caret and selection moves, keys and mouse clicks.
#include "ZideruVodeVidaz.h"

#include "CaretSteps.h"
#include "EditFieldGlobals.h"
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
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
    const qint64 anchor = mCaret.extendFrom();
    auto moveTo = [&](qint64 pos) { selectTo(shift ? anchor : pos, pos); };
    LineManager& table = lines();
    if (offerKeyToCompletion(event))
        return;
    const TextLine caretLine = table.getLine(mCaret.caretLine());
    switch (event->key()) {
    case Qt::Key_Left:
        CurrentEventID = 0;
        if (!shift && mCaret.length())
            selectTo(mCaret.start(), mCaret.start());
        else if (ctrl && !caretLine.isNull())
            moveTo(caretLine.Offset());
        else if (alt)
            moveTo(previousNonAlpha(mCaret.caret()));
        else {
            moveTo(CaretSteps::left(mDocument, mCaret.caret()));
            if (!shift)
                matchBracketAt(mCaret.caret());
        }
        return;
    case Qt::Key_Right:
        CurrentEventID = 0;
        if (!shift && mCaret.length())
            selectTo(mCaret.start() + mCaret.length(), mCaret.start() + mCaret.length());
        else if (ctrl && !caretLine.isNull())
            moveTo(caretLine.Offset() + caretLine.Length() - caretLine.delimiterLength());
        else if (alt)
            moveTo(nextNonAlpha(mCaret.caret()));
        else {
            const qint64 from = mCaret.caret();
            moveTo(CaretSteps::right(mDocument, mCaret.caret()));
            if (!shift)
                matchBracketAt(from);
        }
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        CurrentEventID = 0;
        const bool up = event->key() == Qt::Key_Up;
        if (ctrl)
            moveTo(up ? 0 : TextLength());
        else
            moveCaretVertically(alt ? (up ? -MaxVisibleLines() : MaxVisibleLines()) : (up ? -1 : 1), shift);
        return;
    }
    case Qt::Key_Home:
        changeScrollValues(mScrollPositionX, 0);
        return;
    case Qt::Key_End:
        changeScrollValues(mScrollPositionX, lines().Count());
        return;
    case Qt::Key_PageUp:
        changeScrollValues(mScrollPositionX, mscrollPosition - std::max<qint64>(1, MaxVisibleLines() - 1));
        return;
    case Qt::Key_PageDown:
        changeScrollValues(mScrollPositionX, mscrollPosition + std::max<qint64>(1, MaxVisibleLines() - 1));
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        startUndoEvent(false);
        deleteWord = alt;
        DeleteChars(event->key() == Qt::Key_Delete);
        deleteWord = false;
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        startUndoEvent(true);
        private_replace(mCaret.start(), mCaret.length(), QString::fromLatin1(table.lineEnding()), true, -1, false, false);
        autoIndentCaretLine(true);
        return;
    default:
        break;
    }
    const std::pair<QKeySequence::StandardKey, void (ZideruVodeVidaz::*)()> commands[] = {
        {QKeySequence::SelectAll, &ZideruVodeVidaz::SelectAll}, {QKeySequence::Copy, &ZideruVodeVidaz::Copy},
        {QKeySequence::Cut, &ZideruVodeVidaz::Cut},             {QKeySequence::Paste, &ZideruVodeVidaz::Paste},
        {QKeySequence::Undo, &ZideruVodeVidaz::Undo},           {QKeySequence::Redo, &ZideruVodeVidaz::Redo},
    };
    for (const auto& [keys, command] : commands) {
        if (event->matches(keys)) {
            (this->*command)();
            return;
        }
    }
    const QString text = event->text();
    if (indentSelectionByTab(event))
        return;
    // Tab is left to the platform while indentation is drawn or kept.
    if (event->key() == Qt::Key_Tab && (mKeepEntireTextIndented || mIndentVisually)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Control characters are not typed.
    if (!text.isEmpty() && !ctrl && (text[0].unicode() >= 0x20 || text[0] == QLatin1Char('\t')) && text[0].unicode() != 0x7F) {
        startUndoEvent(true);
        private_replace(mCaret.start(), mCaret.length(), text, true, -1, false, false);
        autoIndentCaretLine(false);
        return;
    }
    QWidget::keyPressEvent(event);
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
    if (at.x() < LineNumOffset()) {
        // The gutter: a fold marker folds, anything else selects the line.
        const qint64 row = mscrollPosition + qint64(std::floor(double(at.y()) / TextHeight()));
        const qint64 line = std::clamp<qint64>(lineOfRow(row), 0, std::max<qint64>(lines().Count() - 1, 0));
        emit GutterClicked(line, at.x(), at.y());
        selectedLine = line;
        const TextLine l = lines().getLine(line);
        if (mEnablelinefoldings && at.x() >= LineNumOffset() - FoldingOffset() && !l.isNull() && (l.isBlockStart() || l.isBlockEnd() || l.folded()))
            ToggleLineFold(line);
        else
            SelectLine(line);
        dragAnchor = l.isNull() ? mCaret.caret() : l.Offset();
        return;
    }
    const qint64 pos = CharPosAtXY(at.x(), at.y());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (!shift && mCaret.length() > 0 && mCaret.start() <= pos && pos <= mCaret.start() + mCaret.length()) {
        // Inside the selection: a drag takes the text along, a click drops the selection.
        mDragTextOnDrag = true;
        return;
    }
    if (!shift)
        selectedLine = -1;
    dragAnchor = shift ? (mCaret.extendFrom()) : pos;
    selectTo(dragAnchor, pos);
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
    // Nothing happens within 3 pixels of the press.
    if (std::abs(lastMouseDown.x() - at.x()) < 4 && std::abs(lastMouseDown.y() - at.y()) < 4)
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
