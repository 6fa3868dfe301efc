/*
 * Translates mouse events into calls on the MouseView and keeps the little state that links them.
 * A press records its place, the drag anchor, a selected gutter line and whether it was a multiple
 * click; later moves and the release act on that record. With the left button held, a move past
 * the dead zone either drags the selected text or updates the selection and scrolls. unitAt stands
 * apart from this state and works on a UnitText alone.
 */
#include "MouseInput.h"

#include "CaretSteps.h"
#include "MouseMap.h"
#include "Words.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace editor {

// In "foo bar" with pos 3, the blank there yields to the "o" at 2, and the run grows to start 0,
// length 3. In "(ab)" a click on either bracket gives start 1, length 2, without the brackets.
std::pair<qint64, qint64> MouseInput::unitAt(UnitText& text, qint64 p)
{
    const qint64 n = text.length();
    p = std::clamp<qint64>(p, 0, n);
    // A placeholder holding the position after the caret: the selection takes it whole.
    if (text.placeholderHolds(p + 1))
        return {p + 1, 0};
    // Gives an empty string outside the text, which belongs to no class, so neighbours can be read
    // at both ends without further checks.
    const auto charAt = [&](qint64 i) { return i >= 0 && i < n ? text.charAt(i) : QString(); };
    const auto isBlank = [](const QString& c) { return !c.isEmpty() && c.at(0).isSpace(); };
    const auto isWord = [](const QString& c) { return CaretSteps::isWordChar(c); };
    const auto isOther = [](const QString& c) { return !c.isEmpty() && !CaretSteps::isWordChar(c); };
    // The clicked character; a blank right of the caret gives way to the one on its left.
    qint64 a = p;
    QString anchor = charAt(a);
    if (isBlank(anchor) && p > 0)
        anchor = charAt(--a);
    if (text.isBracket(anchor)) {
        const bool closing = QStringLiteral(")]}").contains(anchor);
        const qint64 q = text.partnerOf(anchor, a, closing);
        // Without a partner the bracket counts as an other character.
        if (q >= 0)
            return closing ? std::pair{q + 1, a - q - 1} : std::pair{a + 1, q - a - 1};
    }
    enum { Blank, Word, Other } const kind = isBlank(anchor) ? Blank : !anchor.isEmpty() && isWord(anchor) ? Word : Other;
    const auto inClass = [&](const QString& c) { return kind == Blank ? isBlank(c) : kind == Word ? isWord(c) : isOther(c); };
    // The min keeps e inside the text when a stands at its end; an empty text gives an empty range
    // at 0.
    qint64 s = a, e = std::min(a + 1, n);
    while (s > 0 && inClass(charAt(s - 1)))
        --s;
    while (e < n && inClass(charAt(e)))
        ++e;
    return {s, e - s};
}

bool MouseInput::press(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    dragging = false;
    mView.pressBegins();
    mView.setTextOnDrag(false);
    const QPoint at = event.position().toPoint();
    // The host is asked before the press is recorded or the selection touched, so a press it takes
    // leaves both alone.
    if (mView.hostTakesPress(at))
        return true;
    mLastPress = at;
    mMultiClick = false;
    // A third quick click near the double click's place selects the line.
    if (mClicks.pressIsTriple(mView.ticks(), at, mView.doubleClickInterval())) {
        mMultiClick = true;
        // Makes move() decline moves with the left button held, so a small movement after a triple
        // click does not replace the line selection.
        mLineSelecting = true;
        mView.selectLine(mView.caret().caretLine());
        return true;
    }
    mLineSelecting = false;
    const CaretSelection& caret = mView.caret();
    MousePress p{at, bool(event.modifiers() & Qt::ShiftModifier), mView.gutterWidth(), mView.foldColumnWidth()};
    qint64 line = -1;
    TextLine l;
    // A gutter press is described to MouseMap by its line, a text press by its position and the
    // current selection; the fields of the other case keep their defaults.
    if (at.x() < p.gutterWidth) {
        line = mView.lineAtY(at.y());
        LinesLock lock(mView.lines());
        l = mView.lines().getLine(line);
        p.foldable = mView.foldingOn() && !l.isNull() && (l.isBlockStart() || l.isBlockEnd() || l.folded());
    } else {
        p.pos = mView.charPosAt(at);
        p.selectionStart = caret.start();
        p.selectionLength = caret.length();
        p.extendFrom = caret.extendFrom();
    }
    const PressAction action = MouseMap::actionFor(p);
    switch (action.command) {
    case PressCommand::FoldLine:
    case PressCommand::SelectLine:
        mView.gutterClicked(line, at);
        // A line of 0 or more here lets dragOnGutter extend by whole lines while the pointer stays
        // in the gutter.
        selectedLine = line;
        if (action.command == PressCommand::FoldLine)
            mView.toggleFold(line);
        else
            mView.selectLine(line);
        // If the drag leaves the gutter, it selects characters from the start of this line, or
        // from the caret when there is no such line.
        mDragAnchor = l.isNull() ? mView.caret().caret() : l.Offset();
        break;
    case PressCommand::DragSelection:
        // The selection is left as it is, since only a drag or the release can tell whether the
        // user meant to move the text or place the caret.
        mView.setTextOnDrag(true);
        break;
    case PressCommand::Select:
        // A Shift press extends a selection, so it keeps the line chosen by an earlier gutter
        // press.
        if (!p.shift)
            selectedLine = -1;
        mDragAnchor = action.anchor;
        mView.selectTo(action.anchor, action.caret);
        break;
    }
    return true;
}

bool MouseInput::move(const QMouseEvent& event)
{
    const QPoint at = event.position().toPoint();
    if (!event.buttons()) {
        const qint64 pos = mView.charPosAt(at);
        LineManager& table = mView.lines();
        TextLine line;
        {
            // Held just for the lookup; the text is fetched after the lock is released.
            LinesLock lock(table);
            line = table.getLine(table.getLineNumberForOffset(pos, 0));
        }
        const QString word = line.isNull() ? QString() : Words::blankDelimitedWord(pos - line.Offset(), mView.text(line.Offset(), line.Length()));
        mView.pointerOver(at, word, at.x() >= mView.gutterWidth() && Words::isURL(word));
        return true;
    }
    if (!(event.buttons() & Qt::LeftButton) || mLineSelecting)
        return false;
    // Measured from the press, not from the previous move, so slow movement still adds up to a
    // drag.
    if (!MouseMap::movedFarEnough(mLastPress, at))
        return true;
    dragging = true;
    if (mView.textOnDrag()) {
        mView.dragText(at);
        return true;
    }
    // The selection follows the pointer as the view stood before this event's scrolling.
    mView.holdRepaint(true);
    dragOnGutter(at.x(), at.y());
    dragVertically(at.x(), at.y());
    dragHorizontally(at.x(), at.y());
    mView.holdRepaint(false);
    mView.redraw();
    return true;
}

void MouseInput::release(const QMouseEvent& event)
{
    // Comes before the early return, so releasing any button, even over the gutter, ends the drag
    // state.
    dragging = false;
    const QPoint at = event.position().toPoint();
    if (event.button() != Qt::LeftButton || at.x() <= mView.gutterWidth())
        return;
    if (!mMultiClick)
        mView.released(at);
    if (mView.textOnDrag()) {
        // A click inside the selection without a drag puts the caret at the release point.
        if (!mView.textDragged())
            mView.select(mView.charPosAt(at), 0);
        mView.endTextDrag();
    }
}

// Qt sends this event in place of the second press, so press() does not see that click. The tick
// and place recorded here are what let the following press count as a triple click.
void MouseInput::doubleClick(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return;
    const QPoint at = event.position().toPoint();
    mClicks.doubleClicked(mView.ticks(), at);
    mMultiClick = true;
    mView.selectUnitAt(mView.charPosAt(at));
}

void MouseInput::dragOnGutter(qint64 x, qint64 y)
{
    const qint64 pos = mView.charPosAt(QPoint(int(x), int(y)));
    // Both conditions are needed: a drag that began in the gutter but moved into the text
    // continues below, character by character.
    if (selectedLine >= 0 && x < mView.gutterWidth()) {
        // Whole lines between the pressed one and the one under the pointer, without the
        // last one's delimiter.
        LineManager& table = mView.lines();
        qint64 start = 0, end = 0;
        {
            LinesLock lock(table);
            const qint64 n = table.getLineNumberForOffset(pos, 0);
            const TextLine upper = table.getLine(std::min(selectedLine, n));
            const TextLine lower = table.getLine(std::max(selectedLine, n));
            if (upper.isNull() || lower.isNull())
                return;
            start = upper.Offset();
            end = lower.Offset() + lower.Length() - lower.delimiterLength();
        }
        mView.select(start, end - start);
        return;
    }
    // The anchor stays inside the new range, so the view does not jump to the caret; then
    // the caret goes to the moving end, as with Shift.
    mView.placeCaret(mDragAnchor);
    // With the anchor at 10, a pointer at 4 selects start 4, length 6 and puts the caret at 4; a
    // pointer at 15 selects start 10, length 5 with the caret at 15.
    mView.select(std::min(pos, mDragAnchor), std::abs(pos - mDragAnchor));
    mView.setAnchor(mDragAnchor);
    const CaretSelection& caret = mView.caret();
    if (caret.length() > 0)
        mView.placeCaret(pos < mDragAnchor ? caret.start() : caret.start() + caret.length());
}

void MouseInput::dragVertically(qint64, qint64 y)
{
    const qint64 h = mView.height();
    if (y >= 0 && y <= h)
        return;
    const double beyond = y < 0 ? double(y) : double(y - h);
    // Truncation treats both edges alike. With a height of 400 and rows of 20, y = 450 is 2.5 rows
    // beyond and scrolls 2, while y = -30 scrolls -1.
    const qint64 rows = qint64(std::trunc(beyond / mView.rowHeight()));
    const qint64 now = mView.ticks();
    // After a step at tick 100, tick 105 is still too early and 106 is the first to scroll.
    if (lastDragTicks + 5 < now) {
        mView.scrollBy(0, rows);
        lastDragTicks = now;
    }
}

// Scrolls by pixels: with a gutter of 40, x = 25 gives -15; with a width of 800, x = 812 gives 12.
// A pointer over the gutter counts as beyond the left edge, in whole-line drags too.
void MouseInput::dragHorizontally(qint64 x, qint64)
{
    const qint64 gutter = mView.gutterWidth();
    if (x < gutter)
        mView.scrollBy(x - gutter, 0);
    else if (x > mView.width())
        mView.scrollBy(x - mView.width(), 0);
}

} // namespace editor
