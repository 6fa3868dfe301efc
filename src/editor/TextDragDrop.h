// Text dragged out of an editor view and dropped into one: the range a drag from the view
// carries, the drop position following the pointer, the drop caret, and the drop itself: the
// text moves within its view (one undo step) and is copied from anywhere else. A read-only view
// takes nothing. The view answers through DragDropView.
#pragma once

#include "CaretSelection.h"
#include "DataRange.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QPointF>

#include <optional>

class QDrag;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QPainter;

namespace editor {

// What drag and drop reads and changes in its view.
class DragDropView {
public:
    virtual ~DragDropView() = default;
    // The view as a Qt object: a drag's parent and its source.
    virtual QObject* object() = 0;
    virtual const CaretSelection& caret() const = 0;
    virtual QString selectedText() = 0;
    virtual bool readOnly() = 0;
    virtual qint64 charPosAt(QPoint at) = 0;
    // x and the bottom of pos's row; y stays negative for no such line.
    virtual QPointF pointAt(qint64 pos) = 0;
    virtual double rowHeight() = 0;
    virtual qint64 width() = 0;
    virtual QFont textFont() = 0;
    virtual QColor textColour() = 0;
    virtual QColor caretColour() = 0;
    // Runs the platform's drag until it ends.
    virtual void runDrag(QDrag* drag) = 0;
    // The mouse's drag is over.
    virtual void dragEnded() = 0;
    virtual void select(qint64 start, qint64 length) = 0;
    virtual void takeFocus() = 0;
    virtual void showCaret() = 0;
    // The next edits are one undo step.
    virtual void beginUndoStep() = 0;
    virtual void remove(qint64 offset, qint64 length) = 0;
    virtual void insert(qint64 offset, const QString& text) = 0;
    virtual void holdRepaint(bool hold) = 0;
    virtual void invalidateAll() = 0;
    virtual void redraw() = 0;
};

class TextDragDrop {
public:
    explicit TextDragDrop(DragDropView& view) : mView(view) {}

    // The view a text drag started from, while one is under way.
    static QObject* source() { return gSource; }
    // A press inside the selection: the next drag takes the text along.
    bool textOnDrag = false;
    const std::optional<DataRange>& draggedRange() const { return mDragged; }
    // The drop position under the pointer while a drag passes over the view.
    qint64 dropPos() const { return mDropPos; }

    // The selected text goes out as a drag item, until the drag ends.
    void dragSelection();
    // The first 200 selected characters (then " ", and "..." when there were more) in the text
    // font and colour, wrapped to at most the view's width.
    QImage selectionImage();
    void end();

    void enter(QDragEnterEvent& event);
    void move(QDragMoveEvent& event);
    void leave(QDragLeaveEvent& event);
    void drop(QDropEvent& event);
    // The caret at the drop position while a drag is over the view.
    void paintDropCaret(QPainter& g, qint64 leftLimit);

private:
    bool fromHere() const { return gSource == mView.object(); }

    DragDropView& mView;
    std::optional<DataRange> mDragged;
    qint64 mDropPos = -1;
    bool mOver = false;
    static QPointer<QObject> gSource;
};

} // namespace editor
