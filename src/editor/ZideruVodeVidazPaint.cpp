// The editor control's repaint requests, widget events and painting.
#include "ZideruVodeVidaz.h"
#include "ZideruVodeVidazFollowers.h"

#include "EditFieldGlobals.h"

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

namespace {

QColor qc(Color c) { return G::toQColor(c); }

} // namespace

// ---- repaint ---------------------------------------------------------------------------------

void ZideruVodeVidaz::setIgnoreRepaint(bool on)
{
    if (on)
        mRepaint.suspend();
    else
        mRepaint.resume();
}

void ZideruVodeVidaz::Redraw(bool force)
{
    // While repaints are suspended only a forced call passes, and it also ends the suspension.
    if (IgnoreRepaint() && !force)
        return;
    setIgnoreRepaint(false);
    mRepaint.everything = true;
    redrawThreadSafe();
}

void ZideruVodeVidaz::redrawThreadSafe()
{
    // A widget may be updated only from its own thread. Other threads emit repaintPosted instead,
    // and the posted flag folds many requests into one.
    if (QThread::currentThread() == thread()) {
        update();
        return;
    }
    // From another thread: one hand-over to this thread until it has run.
    if (!mRepaint.posted.exchange(true))
        emit repaintPosted(QPrivateSignal());
}

void ZideruVodeVidaz::redrawNow()
{
    // Cleared before the update, so that a request arriving from another thread after this point
    // posts a new hand-over.
    mRepaint.posted = false;
    update();
}

void ZideruVodeVidaz::RedrawCaret()
{
    if (IgnoreRepaint() || mWindowIsClosing)
        return;
    // With folding on, the top row is turned into a line number, because it is compared with the
    // caret's line. A caret out of view costs no repaint.
    qint64 top = mGeometry.topRow();
    if (mEnablelinefoldings)
        top = lineOfRow(top);
    if (!mGeometry.nearVisible(mCaret.caretLine(), top))
        return;
    mRepaint.caret = true;
    redrawThreadSafe();
}

void ZideruVodeVidaz::InvalidateLine(qint64 lineNumber) { mRepaint.invalidateLine(lineNumber); }

void ZideruVodeVidaz::enableBlinker(bool on)
{
    // There is no blinker after releaseForClosing has dropped it, so late focus or selection
    // changes end here.
    if (!caretBlinker)
        return;
    // Asking for the blinker in a read-only field takes the other branch: it stops, and the caret
    // is hidden. Otherwise the caret shows at once instead of after the first interval.
    if (on && !mReadOnly) {
        caretBlinker->start();
        mCaretState = true;
    } else {
        caretBlinker->stop();
        mCaretState = false;
    }
}

// ---- events ----------------------------------------------------------------------------------

void ZideruVodeVidaz::handleOpening() { mRefresh.open(); }

void ZideruVodeVidaz::RefreshFollower::announceOpening()
{
    // Set before the signal, so that a show event caused by a listener does not open the field a
    // second time.
    field.mOpened = true;
    emit field.Opening();
}

void ZideruVodeVidaz::RefreshFollower::fillInFont(const QString& name, qint64 size)
{
    // Only an empty name or a size of 0 is filled in; values the host chose earlier stay.
    if (field.mTextFont.isEmpty())
        field.mTextFont = name;
    if (field.mFontSize == 0)
        field.mFontSize = size;
}

void ZideruVodeVidaz::RefreshFollower::prepareWidget()
{
    field.setCursor(Qt::IBeamCursor);
    // Without tracking, Qt sends moves only while a button is held, and the word under the pointer
    // could not be followed.
    field.setMouseTracking(true);
    field.setAcceptDrops(true);
}

void ZideruVodeVidaz::RefreshFollower::startCaret()
{
    field.TextStorage();
    // The same rule as in focusInEvent: the caret blinks only with the focus and without a
    // selection.
    field.enableBlinker(field.hasFocus && field.mCaret.length() == 0);
}

void ZideruVodeVidaz::RefreshFollower::fillInSelectionColour()
{
    // A colour never set reads as a derived white in the light appearance: it is unset too.
    if (!field.mColours.hasLight(QStringLiteral("ZideruVodeVidaz.TextSelectionColor.Get")) || field.TextSelectionColor() == 0)
        field.setTextSelectionColor(0);
}

void ZideruVodeVidaz::handleClosing()
{
    // Close is emitted at most once, and not at all if releaseForClosing has already run by
    // itself.
    if (mWindowIsClosing)
        return;
    releaseForClosing();
    emit Close();
}

void ZideruVodeVidaz::releaseForClosing()
{
    // Makes a second call harmless, since both handleClosing and other callers may come here.
    if (mWindowIsClosing)
        return;
    MessageCenter::unregisterReceiver(this);
    MessageCenter::unregisterReceiver(&mCompletion);
    StopHighlighter();
    caretBlinker.reset();
    // The global is cleared only while it points to this field; another field that has taken the
    // focus since keeps it.
    if (gCurrentFocusedField == this)
        gCurrentFocusedField = nullptr;
    mWindowIsClosing = true;
}

void ZideruVodeVidaz::showEvent(QShowEvent* event)
{
    // The field opens on its first show; later shows find mOpened set.
    if (!mOpened)
        handleOpening();
    QWidget::showEvent(event);
}

void ZideruVodeVidaz::closeEvent(QCloseEvent* event)
{
    handleClosing();
    QWidget::closeEvent(event);
}

void ZideruVodeVidaz::focusInEvent(QFocusEvent* event)
{
    // Set before the repaint is asked for, since PaintCaret draws nothing without it.
    hasFocus = true;
    emit GotFocus();
    enableBlinker(mCaret.length() == 0);
    Redraw(false);
    gCurrentFocusedField = this;
    QWidget::focusInEvent(event);
}

void ZideruVodeVidaz::focusOutEvent(QFocusEvent* event)
{
    CurrentEventID = 0;   // the next keyboard edit starts a new undo step
    hasFocus = false;
    emit LostFocus();
    enableBlinker(false);
    Redraw(false);
    QWidget::focusOutEvent(event);
}

void ZideruVodeVidaz::wheelEvent(QWheelEvent* event)
{
    // angleDelta is positive when the wheel turns away from the user, hence the minus signs: a
    // notch of 120 gives -3 rows and scrolls up.
    const QPoint d = event->angleDelta();
    const qint64 rows = -d.y() / 40;   // three rows a notch
    const qint64 px = -d.x() / 15;     // eight pixels a notch
    changeScrollValues(mGeometry.scrollX() + px, mGeometry.topRow() + rows);
    event->accept();
}

void ZideruVodeVidaz::resizeEvent(QResizeEvent* event)
{
    // Both scroll ranges are worked out again for the new size before the lines are marked.
    CalculateMaxVerticalSB();
    CalculateMaxHorizontalSB();
    InvalidateAllLines();
    QWidget::resizeEvent(event);
}

void ZideruVodeVidaz::changeEvent(QEvent* event)
{
    // Windows are told PaletteChange, other widgets ApplicationPaletteChange.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        appearanceMayHaveChanged();
    // Colours are read for the appearance at each paint; a new palette only repaints.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        mRefresh(ViewRefresh::AllLines);
    }
    QWidget::changeEvent(event);
}

void ZideruVodeVidaz::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawContents(p);
}

// ---- painting --------------------------------------------------------------------------------

void ZideruVodeVidaz::drawContents(QPainter& g)
{
    // Held for the whole paint, so other threads cannot change the lines between measuring and
    // drawing. Directly connected slots of PaintOver run under it as well.
    LinesLock lock(lines());
    if (height() <= 0 || width() <= 0)
        return;
    followTextBeforePaint();
    if (mDisplayLineNumbers)
        lastDrawnTopLine = mGeometry.topRow();
    // The painter answers with the number of visible lines, which the geometry keeps. What follows
    // is drawn over the text in this order: bracket mark, completion, caret, host drawing, drop
    // caret.
    mGeometry.setVisibleLines(mPainter.paint(g, *mPaintView));
    paintBracketMark(g);
    mCompletion.paint(g, textFont(), TextHeight(), fontStyle(false, false, false).metrics.ascent());
    PaintCaret(mCaret.caret(), g, LineNumOffset());
    emit PaintOver(&g, LineNumOffset());
    // The requests are cleared only after the drawing that served them.
    mRepaint.everything = false;
    mRepaint.caret = false;
    mDragDrop.paintDropCaret(g, LineNumOffset());
}

void ZideruVodeVidaz::followTextBeforePaint()
{
    indentBeforePaint();
    // Every paint starts with everything marked, even when RedrawCaret alone asked for it.
    mRepaint.everything = true;
    measureLongestLine();
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    InvalidateAllLines();
}

void ZideruVodeVidaz::paintBracketMark(QPainter& g)
{
    if (MatchingBlockHighlight) {
        // The line number is needed to mark the line, so this comes before the reset that loses
        // it.
        InvalidateLine(MatchingBlockHighlight->StartLine);
        MatchingBlockHighlight.reset();
    }
    // A negative position means no bracket to mark. It is set back after drawing, so each position
    // found is drawn in one paint only.
    if (blockBeginPosX >= 0) {
        PaintHighlightedBlock(g);
        blockBeginPosX = blockBeginPosY = -1;
    }
}

bool ZideruVodeVidaz::PaintFollower::hostPaints(bool above)
{
    // Asks whether anything is connected to the signal that hostPaint would emit for the same
    // value of above.
    return field.isSignalConnected(above ? QMetaMethod::fromSignal(&ZideruVodeVidaz::PaintAboveLine)
                                         : QMetaMethod::fromSignal(&ZideruVodeVidaz::PaintBelowLine));
}

void ZideruVodeVidaz::PaintFollower::hostPaint(bool above, qint64 line, QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h)
{
    if (above)
        emit field.PaintAboveLine(line, &g, x, y, w, h);
    else
        emit field.PaintBelowLine(line, &g, x, y, w, h);
}

QImage ZideruVodeVidaz::PaintFollower::bookmark(qint64 line)
{
    // A line without a bookmark gives a null image. Otherwise the host's icon is used, and the
    // standard one if the host gives none.
    if (!field.mBookmarkTable.count(line))
        return QImage();
    QImage img = field.UseBookmarkIconForLine ? field.UseBookmarkIconForLine(line) : QImage();
    return img.isNull() ? field.BookmarkImage() : img;
}

void ZideruVodeVidaz::PaintHighlightedBlock(QPainter& g)
{
    if (!mHighlightMatchingBrackets)
        return;
    QPen pen(qc(G::AdjustColorForDarkMode(0x4444FF)));
    pen.setWidthF(2);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    const QFontMetricsF& fm = fontStyle(false, false, false).metrics;
    const double w = fm.horizontalAdvance(QLatin1Char('(')), h = fm.height();
    // The circle is sized by the font height. With a height of 16 and a bracket width of 6 it is
    // 20 across, starting 5 left of the position and 17 above it.
    g.drawEllipse(QRectF(blockBeginPosX - 2 - w / 2, blockBeginPosY - h - 1, h + 4, h + 4));
}

void ZideruVodeVidaz::PaintCaret(qint64 charPos, QPainter& g, qint64 leftLimit)
{
    // The caret needs the focus, an empty selection and the visible half of its blink.
    if (!hasFocus || mCaret.length() > 0 || !mCaretState)
        return;
    double x = 0, y = 0;
    XYAtCharPos(charPos, mCaret.caretLine(), x, y);
    // A caret scrolled beneath the line numbers, or above the top edge, is left out.
    if (double(leftLimit) > x || y < 0)
        return;
    QPen pen(qc(CaretColor()));
    pen.setWidthF(mThickInsertionPoint ? 2 : 1);
    g.setPen(pen);
    // y is the lower edge of the line: with y 40 and a text height of 16 the stroke runs from 39
    // up to 25.
    g.drawLine(QPointF(x - 1, y - 1), QPointF(x - 1, y - TextHeight() + 1));
}

} // namespace editor
