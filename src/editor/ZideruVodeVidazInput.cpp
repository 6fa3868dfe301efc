// The editor control's caret and selection moves, keys and mouse clicks.
#include "ZideruVodeVidaz.h"
#include "ZideruVodeVidazFollowers.h"

#include "CaretSteps.h"
#include "EditFieldGlobals.h"
#include "KeyMap.h"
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
    mCompletion.selectionChanged();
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
        mCompletion.selectionChanged();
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
    if (mCompletion.offerKey(*event))
        return;
    const TextLine caretLine = lines().getLine(mCaret.caretLine());
    const KeyAction action = KeyMap::actionFor({event->key(), event->modifiers(), event->text(), mCaret.length() > 0,
                                                !caretLine.isNull(), mIndent.keepEntireText || mIndent.visually});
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
    if (!mMouse.press(*event))
        QWidget::mousePressEvent(event);
}

void ZideruVodeVidaz::mouseMoveEvent(QMouseEvent* event)
{
    if (!mMouse.move(*event))
        QWidget::mouseMoveEvent(event);
}

void ZideruVodeVidaz::mouseReleaseEvent(QMouseEvent* event)
{
    mMouse.release(*event);
    QWidget::mouseReleaseEvent(event);
}

void ZideruVodeVidaz::mouseDoubleClickEvent(QMouseEvent* event) { mMouse.doubleClick(*event); }

// ---- the mouse's view ------------------------------------------------------------------------

qint64 ZideruVodeVidaz::MouseFollower::doubleClickInterval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

qint64 ZideruVodeVidaz::MouseFollower::lineAtY(qint64 y)
{
    const qint64 row = field.mGeometry.rowAtY(double(y), field.TextHeight());
    return std::clamp<qint64>(field.lineOfRow(row), 0, std::max<qint64>(field.lines().Count() - 1, 0));
}

void ZideruVodeVidaz::MouseFollower::pressBegins()
{
    field.CurrentEventID = 0;
    field.setFocus(Qt::MouseFocusReason);
}

void ZideruVodeVidaz::MouseFollower::scrollBy(qint64 pixels, qint64 rows)
{
    field.changeScrollValues(field.mGeometry.scrollX() + pixels, field.mGeometry.topRow() + rows);
}

void ZideruVodeVidaz::MouseFollower::pointerOver(QPoint at, const QString& word, bool address)
{
    emit field.WordUnderMouse(word);
    emit field.MouseMove(at.x(), at.y());
    field.setCursor(address ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

} // namespace editor
