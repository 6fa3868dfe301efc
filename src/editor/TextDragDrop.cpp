#include "TextDragDrop.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace editor {

QPointer<QObject> TextDragDrop::gSource;

void TextDragDrop::dragSelection()
{
    const CaretSelection& caret = mView.caret();
    mDragged = DataRange(caret.start(), caret.length());
    auto* item = new QMimeData;
    item->setText(mView.selectedText());
    QPointer<QDrag> drag = new QDrag(mView.object());
    drag->setMimeData(item);
    drag->setPixmap(QPixmap::fromImage(selectionImage()));
    drag->setHotSpot(QPoint(0, 0));
    gSource = mView.object();
    // The view may go away while the platform's drag runs, and this object with it.
    const QPointer<QObject> alive(mView.object());
    mView.runDrag(drag);
    if (drag)
        drag->deleteLater();
    if (!alive)
        return;
    // The release that ended the drag stays with the platform's drag: finish as it would.
    end();
}

QImage TextDragDrop::selectionImage()
{
    // 402 units hold at least 201 characters.
    const QList<uint> head = mView.selectedText().left(402).toUcs4();
    QString label = QString::fromUcs4(reinterpret_cast<const char32_t*>(head.constData()), std::min<qsizetype>(200, head.size()));
    const bool longer = head.size() > 200;
    label += QLatin1Char(' ');
    if (longer)
        label += QLatin1String("...");
    label.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));

    const QFont font = mView.textFont();
    const QFontMetricsF fm(font);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextIncludeTrailingSpaces;
    // Measured with one more blank than is drawn.
    const double natural = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), flags, label + QLatin1Char(' ')).width();
    const int w = std::max(1, int(std::min(natural, double(mView.width()))));
    const int h = std::max(1, int(fm.boundingRect(QRectF(0, 0, w, 1e6), flags | Qt::TextWrapAnywhere, label).height()));
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    g.setFont(font);
    g.setPen(mView.textColour());
    g.drawText(QRectF(0, 0, w, h), flags | Qt::TextWrapAnywhere, label);
    return picture;
}

void TextDragDrop::end()
{
    mView.dragEnded();
    textOnDrag = false;
    mOver = false;
    if (fromHere())
        gSource = nullptr;
    mDragged.reset();
    mView.invalidateAll();
    mView.redraw();
}

void TextDragDrop::enter(QDragEnterEvent& event)
{
    mView.takeFocus();
    // A read-only view takes no text.
    if (event.mimeData() && event.mimeData()->hasText() && !mView.readOnly())
        event.acceptProposedAction();
    else
        event.ignore();
}

void TextDragDrop::move(QDragMoveEvent& event)
{
    if (!event.mimeData() || !event.mimeData()->hasText() || mView.readOnly()) {
        event.ignore();
        return;
    }
    mDropPos = mView.charPosAt(event.position().toPoint());
    mOver = true;
    // Text from elsewhere: the caret follows the pointer. Our own: the selection stays.
    if (!mDragged)
        mView.select(mDropPos, 0);
    mView.showCaret();
    mView.invalidateAll();
    mView.redraw();
    // Within the view the text moves; from it to anywhere else it is copied.
    if (fromHere() && (event.possibleActions() & Qt::MoveAction))
        event.setDropAction(Qt::MoveAction);
    else if (event.possibleActions() & Qt::CopyAction)
        event.setDropAction(Qt::CopyAction);
    event.accept();
}

void TextDragDrop::leave(QDragLeaveEvent& event)
{
    mOver = false;
    mView.invalidateAll();
    mView.redraw();
    event.accept();
}

void TextDragDrop::drop(QDropEvent& event)
{
    mOver = false;
    const QMimeData* item = event.mimeData();
    if (!item || !item->hasText() || mView.readOnly()) {
        event.ignore();
        mView.redraw();
        return;
    }
    mDropPos = mView.charPosAt(event.position().toPoint());
    const QString text = item->text();
    const bool own = fromHere() && mDragged.has_value();
    // The removal and the insertion are one undo step.
    mView.beginUndoStep();
    mView.holdRepaint(true);
    if (own && mDragged->Offset() <= mDropPos && mDropPos <= mDragged->EndOffset()) {
        // Onto itself: nothing changes.
        mView.holdRepaint(false);
        event.setDropAction(Qt::MoveAction);
        event.accept();
        mView.redraw();
        return;
    }
    qint64 at = mDropPos;
    if (own) {
        mView.remove(mDragged->Offset(), mDragged->Length());
        if (mDropPos > mDragged->EndOffset())
            at = mDropPos - mDragged->Length();
    }
    mView.insert(at, text);
    // The inserted text becomes the selection (its line ends may have been converted).
    const CaretSelection& caret = mView.caret();
    mView.select(caret.start(), -(caret.caret() - at));
    mView.holdRepaint(false);
    if (!own) {
        // A drag from another view ends here; that view tidies up when its drag returns.
        textOnDrag = false;
        mDragged.reset();
        gSource = nullptr;
        mView.invalidateAll();
    }
    mView.takeFocus();
    event.setDropAction(own ? Qt::MoveAction : Qt::CopyAction);
    event.accept();
    mView.redraw();
}

void TextDragDrop::paintDropCaret(QPainter& g, qint64 leftLimit)
{
    if (!mOver || mDropPos < 0)
        return;
    const QPointF at = mView.pointAt(mDropPos);
    if (double(leftLimit) > at.x() || at.y() < 0)
        return;
    QPen pen(mView.caretColour());
    pen.setWidthF(2);
    g.setPen(pen);
    g.drawLine(QPointF(at.x() - 1, at.y() - 1), QPointF(at.x() - 1, at.y() - mView.rowHeight() + 1));
}

} // namespace editor
