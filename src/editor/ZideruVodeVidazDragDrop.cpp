// Mouse drags of the editor control: the selection following the pointer with auto-scroll,
// the selected text dragged out, text dropped in, and the drop caret.
#include "ZideruVodeVidaz.h"

#include "EditFieldGlobals.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include <cmath>

namespace editor {

QPointer<ZideruVodeVidaz> ZideruVodeVidaz::gDragSource;

QImage ZideruVodeVidaz::SelectedTextDragImage()
{
    // 402 units hold at least 201 characters.
    const QList<uint> head = SelText().left(402).toUcs4();
    QString label = QString::fromUcs4(reinterpret_cast<const char32_t*>(head.constData()), std::min<qsizetype>(200, head.size()));
    const bool longer = head.size() > 200;
    label += QLatin1Char(' ');
    if (longer)
        label += QLatin1String("...");
    label.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));

    const QFontMetricsF& fm = fontStyle(false, false, false).metrics;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextIncludeTrailingSpaces;
    // Measured with one more blank than is drawn.
    const double natural = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), flags, label + QLatin1Char(' ')).width();
    const int w = std::max(1, int(std::min(natural, double(width()))));
    const int h = std::max(1, int(fm.boundingRect(QRectF(0, 0, w, 1e6), flags | Qt::TextWrapAnywhere, label).height()));
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    g.setFont(textFont());
    g.setPen(EditFieldGlobals::toQColor(TextColor()));
    g.drawText(QRectF(0, 0, w, h), flags | Qt::TextWrapAnywhere, label);
    return picture;
}

void ZideruVodeVidaz::HandleTextDrag(qint64, qint64)
{
    mDragTextSelection = DataRange(mCaret.start(), mCaret.length());
    auto* item = new QMimeData;
    item->setText(SelText());
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(item);
    drag->setPixmap(QPixmap::fromImage(SelectedTextDragImage()));
    drag->setHotSpot(QPoint(0, 0));
    gDragSource = this;
    const QPointer<ZideruVodeVidaz> self(this);
    execTextDrag(drag);
    if (drag)
        drag->deleteLater();
    if (!self)
        return;
    // The release that ended the drag stays with the platform's drag: finish as it would.
    endTextDrag();
}

// Other applications copy the text; the field itself moves it when it is dropped there.
void ZideruVodeVidaz::execTextDrag(QDrag* drag) { drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction); }

void ZideruVodeVidaz::endTextDrag()
{
    Dragging = false;
    mDragTextOnDrag = false;
    mDragOver = false;
    if (gDragSource == this)
        gDragSource = nullptr;
    mDragTextSelection.reset();
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::dragEnterEvent(QDragEnterEvent* event)
{
    setFocus(Qt::OtherFocusReason);
    // A read-only field takes no text.
    if (event->mimeData() && event->mimeData()->hasText() && !mReadOnly)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ZideruVodeVidaz::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData() || !event->mimeData()->hasText() || mReadOnly) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    mDragTextPos = CharPosAtXY(at.x(), at.y());
    mDragOver = true;
    // Text from elsewhere: the caret follows the pointer. Our own: the selection stays.
    if (!mDragTextSelection)
        changeSelection(mDragTextPos, 0, false);
    mCaretState = true;
    InvalidateAllLines();
    Redraw(false);
    // Within the field the text moves; from it to anywhere else it is copied.
    if (gDragSource == this && (event->possibleActions() & Qt::MoveAction))
        event->setDropAction(Qt::MoveAction);
    else if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ZideruVodeVidaz::dragLeaveEvent(QDragLeaveEvent* event)
{
    mDragOver = false;
    InvalidateAllLines();
    Redraw(false);
    event->accept();
}

void ZideruVodeVidaz::dropEvent(QDropEvent* event)
{
    mDragOver = false;
    const QMimeData* item = event->mimeData();
    if (!item || !item->hasText() || mReadOnly) {
        event->ignore();
        Redraw(false);
        return;
    }
    const QPoint at = event->position().toPoint();
    mDragTextPos = CharPosAtXY(at.x(), at.y());
    const QString text = item->text();
    const bool own = gDragSource == this && mDragTextSelection.has_value();
    // The removal and the insertion are one undo step.
    CurrentEventID = newUndoEventID();
    setIgnoreRepaint(true);
    if (own && mDragTextSelection->Offset() <= mDragTextPos && mDragTextPos <= mDragTextSelection->EndOffset()) {
        // Onto itself: nothing changes.
        setIgnoreRepaint(false);
        event->setDropAction(Qt::MoveAction);
        event->accept();
        Redraw(false);
        return;
    }
    qint64 at0 = mDragTextPos;
    if (own) {
        private_remove(mDragTextSelection->Offset(), mDragTextSelection->Length(), false);
        if (mDragTextPos > mDragTextSelection->EndOffset())
            at0 = mDragTextPos - mDragTextSelection->Length();
    }
    Insert(at0, text);
    // The inserted text becomes the selection (its line ends may have been converted).
    const qint64 inserted = mCaret.caret() - at0;
    changeSelection(mCaret.start(), -inserted, false);
    setIgnoreRepaint(false);
    if (!own) {
        // A drag from another field ends here; that field tidies up when its drag returns.
        mDragTextOnDrag = false;
        mDragTextSelection.reset();
        gDragSource = nullptr;
        InvalidateAllLines();
    }
    setFocus(Qt::OtherFocusReason);
    event->setDropAction(own ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    Redraw(false);
}

void ZideruVodeVidaz::leaveEvent(QEvent* event)
{
    emit MouseExit();
    QWidget::leaveEvent(event);
}

void ZideruVodeVidaz::paintDropCaret(QPainter& g, qint64 leftLimit)
{
    if (!mDragOver || mDragTextPos < 0)
        return;
    double x = 0, y = -1;
    XYAtCharPos(mDragTextPos, lines().getLineNumberForOffset(mDragTextPos, 0), x, y);
    if (double(leftLimit) > x || y < 0)
        return;
    QPen pen(EditFieldGlobals::toQColor(CaretColor()));
    pen.setWidthF(2);
    g.setPen(pen);
    g.drawLine(QPointF(x - 1, y - 1), QPointF(x - 1, y - TextHeight() + 1));
}

} // namespace editor
