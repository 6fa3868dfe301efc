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
    // The raw request is compared before clamping; repeating the present selection ends here with
    // no notice and no repaint.
    if (start == mCaret.start() && length == mCaret.length())
        return;
    std::shared_ptr<TextPlaceholder> whole;
    {
        LinesLock lock(lines());
        // Clamped under the lock, so that the length of the text cannot change between the check
        // and the selection.
        std::tie(start, length) = CaretSelection::clamped(start, length, TextLength());
        whole = keepPlaceholdersWhole(mCaret.start(), mCaret.length(), start, length);
        mCaret.select(start, length, lines());
    }
    // This method's own lock has ended by now, and length is the clamped value. The caret blinks
    // only for an empty selection.
    enableBlinker(length == 0);
    followSelection(whole, flag);
    Redraw(false);
}

void ZideruVodeVidaz::followSelection(const std::shared_ptr<TextPlaceholder>& whole, bool flag)
{
    // All lines are marked before anybody is told, so a listener that repaints at once already
    // shows the new selection.
    InvalidateAllLines();
    tellSelection(whole, flag);
    mCompletion.selectionChanged();
}

// ---- keyboard and mouse ----------------------------------------------------------------------

void ZideruVodeVidaz::selectTo(qint64 anchor, qint64 caret)
{
    std::shared_ptr<TextPlaceholder> whole;
    bool changed = false;
    {
        // anchor is the fixed end and caret the moving one; moveCaretVertically passes one offset
        // twice to move without selecting.
        LinesLock lock(lines());
        std::tie(anchor, caret) = CaretSelection::within(anchor, caret, TextLength());
        whole = keepCaretOffPlaceholders(anchor, caret);
        changed = mCaret.selectTo(anchor, caret, lines());
    }
    enableBlinker(mCaret.length() == 0);
    // Listeners hear of real changes only, while the blinker, the scrolling to the caret and the
    // repaint follow even when nothing changed.
    if (changed)
        followSelection(whole, false);
    ViewToCharPos(mCaret.caretLine(), mCaret.caret());
    // A sideways move takes a new column to keep. During a vertical move the old one stays, or a
    // short line on the way would replace it.
    if (!mCaret.inVerticalMove())
        updateDesiredColumn(-1);
    Redraw(false);
}

// Moves by rows on screen rather than lines, which differ when lines are folded away. The kept
// column is turned into an offset in the target line, and selectTo does the rest.
void ZideruVodeVidaz::moveCaretVertically(qint64 rows, bool extend)
{
    LineManager& table = lines();
    if (table.Count() == 0)
        return;
    const qint64 anchor = extend ? mCaret.extendFrom() : mCaret.caret();
    // A caret placed by other means since the last vertical move brings its own column.
    if (mCaret.movedSinceVerticalMove())
        updateDesiredColumn(-1);
    // The kept column, so that the caret comes back to it after shorter lines.
    const qint64 lastRow = table.Count() - 1 - invisibleLines();
    // The caret's row plus rows is the target: row 10 with rows -1 asks for row 9. The last row
    // leaves out hidden lines, so 100 lines with 10 hidden end at row 89.
    const qint64 pos = CaretSteps::vertical(table, rowOfLine(mCaret.caretLine()) + rows, lastRow, [this](qint64 row) { return lineOfRow(row); },
                                            [this](const TextLine& line) { return offsetForXPos(line, caretDesiredColumn()); });
    // Must come before selectTo, which asks inVerticalMove() to decide whether to keep the column.
    // The guard below ends the state however this scope is left.
    mCaret.beginVerticalMove();
    auto keep = [this] { mCaret.endVerticalMove(); };
    OnExit<decltype(keep)> done{keep};
    selectTo(extend ? anchor : pos, pos);
}

// The present id goes in and the answer replaces it. A mouse press or a loss of focus has set it
// to 0 beforehand.
void ZideruVodeVidaz::startUndoEvent(bool typed) { CurrentEventID = mUndoEvents.eventFor(typed, CurrentEventID, ticks()); }

void ZideruVodeVidaz::keyPressEvent(QKeyEvent* event)
{
    if (!mKeys.press(*event))
        QWidget::keyPressEvent(event);
}

void ZideruVodeVidaz::KeyFollower::keyReached()
{
    // Only a running blinker is started again; one stopped for a selection or a read-only field
    // stays stopped.
    if (field.caretBlinker && field.caretBlinker->isActive())
        field.caretBlinker->start();
}

void ZideruVodeVidaz::KeyFollower::deleteChars(bool forward, bool word)
{
    // The word mode reaches DeleteChars through a member, so it is switched off again straight
    // after the call.
    field.deleteWord = word;
    field.DeleteChars(forward);
    field.deleteWord = false;
}

void ZideruVodeVidaz::KeyFollower::typeText(const QString& text, bool newLine)
{
    // Typed text replaces the selection, or goes in at the caret when its length is 0. Indenting
    // follows, as it works on the line the caret has then reached.
    field.private_replace(field.mCaret.start(), field.mCaret.length(), text, true, -1, false, false);
    field.autoIndentCaretLine(newLine);
}

void ZideruVodeVidaz::KeyFollower::runStandard(KeyCommand command)
{
    switch (command) {
    case KeyCommand::SelectAll: field.SelectAll(); break;
    case KeyCommand::Copy: field.Copy(); break;
    case KeyCommand::Cut: field.Cut(); break;
    case KeyCommand::Paste: field.Paste(); break;
    case KeyCommand::Undo: field.Undo(); break;
    case KeyCommand::Redo: field.Redo(); break;
    default: break;
    }
}

void ZideruVodeVidaz::SelectLine(qint64 line, bool redraw)
{
    // A line outside the table leaves the selection as it was.
    if (line < 0 || line >= lines().Count()) {
        QApplication::beep();
        return;
    }
    qint64 start = 0, length = 0;
    {
        LinesLock lock(lines());
        // A folded line is revealed before its offsets are read.
        if (!lines().getLine(line).visible())
            lines().revealLine(line);
        const TextLine l = lines().getLine(line);
        start = l.Offset();
        // The line ending stays out of the selection: 12 characters with a two-character ending
        // select 10.
        length = l.Length() - l.delimiterLength();
    }
    changeSelection(start, length, false);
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
    // The base class gets the release too, whatever mMouse made of it, unlike presses and moves.
    mMouse.release(*event);
    QWidget::mouseReleaseEvent(event);
}

void ZideruVodeVidaz::mouseDoubleClickEvent(QMouseEvent* event) { mMouse.doubleClick(*event); }

// ---- the mouse's view ------------------------------------------------------------------------

qint64 ZideruVodeVidaz::MouseFollower::doubleClickInterval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

qint64 ZideruVodeVidaz::MouseFollower::lineAtY(qint64 y)
{
    // A point above or below the text gives the first or last line. The inner max keeps the upper
    // bound at 0 for an empty table, as clamp needs bounds in order.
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
    // The arguments are distances, added here to the present position because changeScrollValues
    // takes absolute values.
    field.changeScrollValues(field.mGeometry.scrollX() + pixels, field.mGeometry.topRow() + rows);
}

void ZideruVodeVidaz::MouseFollower::pointerOver(QPoint at, const QString& word, bool address)
{
    emit field.WordUnderMouse(word);
    emit field.MouseMove(at.x(), at.y());
    field.setCursor(address ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

} // namespace editor
