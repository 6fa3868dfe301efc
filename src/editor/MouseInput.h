// The mouse over an editor view: presses (gutter, selection, text; the triple click), moves
// with and without the button, releases and double clicks, and the drags that follow a press:
// the selection following the pointer (whole lines from a gutter press), the view scrolling
// while the pointer is beyond the text area, and the selected text dragged out. The view it
// works on answers through MouseView; what a press does is MouseMap's.
#pragma once

#include "CaretSelection.h"
#include "ClickCounter.h"
#include "LineManager.h"

#include <QPoint>
#include <QString>

#include <utility>

class QMouseEvent;

namespace editor {

// What the mouse reads and changes in its view.
class MouseView {
public:
    virtual ~MouseView() = default;
    virtual LineManager& lines() = 0;
    virtual const CaretSelection& caret() const = 0;
    // Moves the caret alone, keeping the selected range.
    virtual void placeCaret(qint64 pos) = 0;
    virtual void setAnchor(qint64 anchor) = 0;
    virtual QString text(qint64 offset, qint64 length) = 0;
    // Ticks of 1/60 s, and the platform's double-click interval in ms.
    virtual qint64 ticks() = 0;
    virtual qint64 doubleClickInterval() = 0;
    virtual qint64 gutterWidth() = 0;
    virtual qint64 foldColumnWidth() = 0;
    virtual bool foldingOn() = 0;
    virtual qint64 width() = 0;
    virtual qint64 height() = 0;
    virtual double rowHeight() = 0;
    // The line of the row at y, cut to the text's lines.
    virtual qint64 lineAtY(qint64 y) = 0;
    virtual qint64 charPosAt(QPoint at) = 0;

    // A left press begins: typing's undo step ends and the view takes the focus.
    virtual void pressBegins() = 0;
    // The host's press hook: true takes the press away from the view.
    virtual bool hostTakesPress(QPoint at) = 0;
    virtual void gutterClicked(qint64 line, QPoint at) = 0;
    virtual void toggleFold(qint64 line) = 0;
    virtual void selectLine(qint64 line) = 0;
    virtual void select(qint64 start, qint64 length) = 0;
    virtual void selectTo(qint64 anchor, qint64 caret) = 0;
    // The unit a double click before pos selects.
    virtual void selectUnitAt(qint64 pos) = 0;
    virtual void scrollBy(qint64 pixels, qint64 rows) = 0;
    // Holds repaint requests back (true) or lets them through again (false).
    virtual void holdRepaint(bool hold) = 0;
    virtual void redraw() = 0;
    // The pointer without a button: the word under it, and whether it is an address.
    virtual void pointerOver(QPoint at, const QString& word, bool address) = 0;
    virtual void released(QPoint at) = 0;

    // A press inside the selection: the next drag takes the text along.
    virtual bool textOnDrag() = 0;
    virtual void setTextOnDrag(bool on) = 0;
    // Runs the drag of the selected text until it ends.
    virtual void dragText(QPoint at) = 0;
    // The text of this view is being dragged (a drag started, not only a press).
    virtual bool textDragged() = 0;
    virtual void endTextDrag() = 0;
};

// What a double click reads of the text.
class UnitText {
public:
    virtual ~UnitText() = default;
    virtual qint64 length() = 0;
    // The character at offset, inside the text.
    virtual QString charAt(qint64 offset) = 0;
    // A placeholder holds offset strictly inside.
    virtual bool placeholderHolds(qint64 offset) = 0;
    virtual bool isBracket(const QString& c) = 0;
    // The offset of the partner of bracket c at offset, searching back or forward (negative: none).
    virtual qint64 partnerOf(const QString& c, qint64 offset, bool back) = 0;
};

class MouseInput {
public:
    explicit MouseInput(MouseView& view) : mView(view) {}

    // The view's mouse events; false leaves the event to the widget.
    bool press(const QMouseEvent& event);
    bool move(const QMouseEvent& event);
    void release(const QMouseEvent& event);
    void doubleClick(const QMouseEvent& event);
    // The unit a double click before pos selects, as start and length: the placeholder there
    // (an empty range inside it), the text between a bracket and its partner, or the run of
    // word characters, blanks or other characters around it.
    static std::pair<qint64, qint64> unitAt(UnitText& text, qint64 pos);

    // A move with the button held, past the dead zone: the selection follows the pointer.
    void dragOnGutter(qint64 x, qint64 y);
    // At most one step every 6 ticks, of one row for each full row height beyond the edge.
    void dragVertically(qint64 x, qint64 y);
    // On every move, by the pointer's distance beyond the text area.
    void dragHorizontally(qint64 x, qint64 y);

    // A press or drag with the button is under way past the dead zone.
    bool dragging = false;
    // The tick of the last auto-scroll step.
    qint64 lastDragTicks = 0;
    // The line a gutter press selected (negative: none).
    qint64 selectedLine = -1;

private:
    MouseView& mView;
    ClickCounter mClicks;
    qint64 mDragAnchor = 0;
    QPoint mLastPress;
    bool mMultiClick = false;   // the press was a double or triple click
    bool mLineSelecting = false;
};

} // namespace editor
