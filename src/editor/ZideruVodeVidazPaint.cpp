// The editor control's repaint requests, widget events and painting.
#include "ZideruVodeVidaz.h"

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
    if (IgnoreRepaint() && !force)
        return;
    setIgnoreRepaint(false);
    mRepaint.everything = true;
    redrawThreadSafe();
}

void ZideruVodeVidaz::redrawThreadSafe()
{
    if (QThread::currentThread() == thread()) {
        update();
        return;
    }
    // From another thread: one hand-over to this thread until it has run.
    if (!mRepaint.posted.exchange(true))
        QMetaObject::invokeMethod(this, [this] { redrawNow(); }, Qt::QueuedConnection);
}

void ZideruVodeVidaz::redrawNow()
{
    mRepaint.posted = false;
    update();
}

void ZideruVodeVidaz::RedrawCaret()
{
    if (IgnoreRepaint() || mWindowIsClosing)
        return;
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
    if (!caretBlinker)
        return;
    if (on && !mReadOnly) {
        caretBlinker->start();
        mCaretState = true;
    } else {
        caretBlinker->stop();
        mCaretState = false;
    }
}

// ---- events ----------------------------------------------------------------------------------

void ZideruVodeVidaz::handleOpening()
{
    mOpened = true;
    setIgnoreRepaint(true);
    emit Opening();
    if (mTextFont.isEmpty())
        mTextFont = QStringLiteral("System");
    if (mFontSize == 0)
        mFontSize = 12;
    mGeometry.setTextHeight(0);
    setCursor(Qt::IBeamCursor);
    setMouseTracking(true);
    setAcceptDrops(true);
    CalculateMaxVerticalSB();
    CalculateMaxHorizontalSB();
    TextStorage();
    enableBlinker(hasFocus && mCaret.length() == 0);
    setIgnoreRepaint(false);
    // A colour never set reads as a derived white in the light appearance: it is unset too.
    if (!mColours.hasLight(QStringLiteral("ZideruVodeVidaz.TextSelectionColor.Get")) || TextSelectionColor() == 0)
        setTextSelectionColor(0);
}

void ZideruVodeVidaz::handleClosing()
{
    if (mWindowIsClosing)
        return;
    releaseForClosing();
    emit Close();
}

void ZideruVodeVidaz::releaseForClosing()
{
    if (mWindowIsClosing)
        return;
    MessageCenter::unregisterReceiver(this);
    MessageCenter::unregisterReceiver(&mCompletion);
    StopHighlighter();
    caretBlinker.reset();
    if (gCurrentFocusedField == this)
        gCurrentFocusedField = nullptr;
    mWindowIsClosing = true;
}

void ZideruVodeVidaz::showEvent(QShowEvent* event)
{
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
    const QPoint d = event->angleDelta();
    const qint64 rows = -d.y() / 40;   // three rows a notch
    const qint64 px = -d.x() / 15;     // eight pixels a notch
    changeScrollValues(mGeometry.scrollX() + px, mGeometry.topRow() + rows);
    event->accept();
}

void ZideruVodeVidaz::resizeEvent(QResizeEvent* event)
{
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
        InvalidateAllLines();
        Redraw(false);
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
    LineManager& table = lines();
    LinesLock lock(table);
    if (height() <= 0 || width() <= 0)
        return;
    indentBeforePaint();
    mRepaint.everything = true;
    measureLongestLine();
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    InvalidateAllLines();

    preparePainter();
    if (mDisplayLineNumbers) {
        mPainter.paintGutter(g);
        lastDrawnTopLine = mGeometry.topRow();
    }
    const ViewPainter::Rows rows = paintedRows();
    mGeometry.setVisibleLines(mPainter.paintRows(g, table, rows));
    previouslyDrawnSelection = rows.selection;

    if (mDrawFrame)
        mPainter.paintFrame(g, BorderColor());
    if (mDisplayrightmarginmarker && RightMarginAtPixel() >= 1)
        mPainter.paintRightMargin(g, rows.textLeft + double(mRightmargin));
    if (MatchingBlockHighlight) {
        InvalidateLine(MatchingBlockHighlight->StartLine);
        MatchingBlockHighlight.reset();
    }
    if (blockBeginPosX >= 0) {
        PaintHighlightedBlock(g);
        blockBeginPosX = blockBeginPosY = -1;
    }
    mCompletion.paint(g, textFont(), TextHeight(), fontStyle(false, false, false).metrics.ascent());
    PaintCaret(mCaret.caret(), g, LineNumOffset());
    emit PaintOver(&g, LineNumOffset());
    mRepaint.everything = false;
    mRepaint.caret = false;
    mDragDrop.paintDropCaret(g, LineNumOffset());
}

ViewPainter::Rows ZideruVodeVidaz::paintedRows()
{
    ViewPainter::Rows rows;
    rows.topRow = mGeometry.topRow();
    rows.lineOfRow = [this](qint64 row) { return lineOfRow(row); };
    rows.textLeft = double(mGeometry.textLeft(LineNumOffset()));
    rows.marked = mRepaint.takeLines(rows.all);
    if (mCaret.length() > 0) {
        LineManager& table = lines();
        rows.selection.emplace(mCaret.start(), mCaret.length(), table.getLineNumberForOffset(mCaret.start(), 0),
                               table.getLineNumberForOffset(mCaret.start() + mCaret.length(), 0), TextSelectionColor());
    }
    rows.lastSelection = previouslyDrawnSelection;
    rows.bracket = MatchingBlockHighlight;
    rows.hostRanges = mHighlightedranges.get();
    rows.background = [this](qint64 line) {
        Color back = BackColor();
        if (UseBackgroundColorForLine) {
            Color c = back;
            if (UseBackgroundColorForLine(line, c))
                back = c;
        }
        return back;
    };
    rows.prepare = [this](const TextLine& line) { ensureWords(line); };
    if (isSignalConnected(QMetaMethod::fromSignal(&ZideruVodeVidaz::PaintBelowLine)))
        rows.below = [this](qint64 line, QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h) { emit PaintBelowLine(line, &g, x, y, w, h); };
    if (isSignalConnected(QMetaMethod::fromSignal(&ZideruVodeVidaz::PaintAboveLine)))
        rows.above = [this](qint64 line, QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h) { emit PaintAboveLine(line, &g, x, y, w, h); };
    rows.bookmark = [this](qint64 line) { return bookmarkPicture(line); };
    return rows;
}

void ZideruVodeVidaz::preparePainter()
{
    ViewPainter::Settings& s = mPainter.settings;
    s.fonts = &mFonts;
    s.fontName = mTextFont;
    s.fontSize = mFontSize;
    s.numbersFontName = mLinenumberstextfont;
    s.numbersFontSize = mLinenumbersFontSize;
    s.text = TextColor();
    s.invisible = G::DarkerColor(G::systemHighlightColor(), 50, true);
    s.back = BackColor();
    s.gutterBackground = GutterBackgroundColor();
    s.gutterSeparation = GutterSeparationLineColor();
    s.lineNumbers = LineNumbersColor();
    s.dirtyLines = DirtyLinesColor();
    s.dark = G::IsDarkMode();
    s.focused = hasFocus;
    s.gutterShown = mDisplayLineNumbers;
    s.invisibleCharacters = mDisplayInvisibleCharacters;
    s.indentVisually = mIndent.visually;
    s.lineFoldings = mEnablelinefoldings;
    s.dirtyLinesShown = mDisplaydirtylines;
    s.rowHeight = TextHeight();
    s.width = width();
    s.height = height();
    s.gutterWidth = LineNumOffset();
    s.foldingWidth = FoldingOffset();
    s.selection = DataRange(mCaret.start(), mCaret.length());
    s.caretLine = mCaret.caretLine();
}

QImage ZideruVodeVidaz::bookmarkPicture(qint64 line)
{
    if (!mBookmarkTable.count(line))
        return QImage();
    QImage img = UseBookmarkIconForLine ? UseBookmarkIconForLine(line) : QImage();
    return img.isNull() ? BookmarkImage() : img;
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
    g.drawEllipse(QRectF(blockBeginPosX - 2 - w / 2, blockBeginPosY - h - 1, h + 4, h + 4));
}

void ZideruVodeVidaz::PaintCaret(qint64 charPos, QPainter& g, qint64 leftLimit)
{
    if (!hasFocus || mCaret.length() > 0 || !mCaretState)
        return;
    double x = 0, y = 0;
    XYAtCharPos(charPos, mCaret.caretLine(), x, y);
    if (double(leftLimit) > x || y < 0)
        return;
    QPen pen(qc(CaretColor()));
    pen.setWidthF(mThickInsertionPoint ? 2 : 1);
    g.setPen(pen);
    g.drawLine(QPointF(x - 1, y - 1), QPointF(x - 1, y - TextHeight() + 1));
}

} // namespace editor
