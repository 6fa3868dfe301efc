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

    const qint64 W = LineNumOffset();
    const qint64 F = FoldingOffset();
    const double H = TextHeight();
    const double surfaceH = height(), surfaceW = width();
    if (mDisplayLineNumbers) {
        g.fillRect(QRectF(double(W - F), 0, double(F), surfaceH), qc(G::LighterColor(GutterBackgroundColor(), 10, true)));
        g.fillRect(QRectF(0, 0, double(W - F), surfaceH), qc(GutterBackgroundColor()));
        g.setPen(qc(GutterSeparationLineColor()));
        g.drawLine(QPointF(double(W) - 0.5, 0), QPointF(double(W) - 0.5, surfaceH));
        lastDrawnTopLine = mGeometry.topRow();
    }

    std::optional<CharSelection> selection;
    if (mCaret.length() > 0) {
        selection.emplace(mCaret.start(), mCaret.length(), table.getLineNumberForOffset(mCaret.start(), 0),
                          table.getLineNumberForOffset(mCaret.start() + mCaret.length(), 0), TextSelectionColor());
    }

    preparePainter();
    const QFontMetricsF& fm = fontStyle(false, false, false).metrics;
    const double hf = double(qint64(fm.height()));
    const double x0 = double(mGeometry.textLeft(W));
    g.setFont(textFont());

    // The rows on screen, and no more: hidden lines are skipped through the row table.
    const qint64 count = table.Count();
    const qint64 first = mEnablelinefoldings ? lineOfRow(mGeometry.topRow()) : mGeometry.topRow();
    qint64 lastVisited = first - 1;
    double yTop = 0;
    bool full = false;
    const bool below = isSignalConnected(QMetaMethod::fromSignal(&ZideruVodeVidaz::PaintBelowLine));
    const bool above = isSignalConnected(QMetaMethod::fromSignal(&ZideruVodeVidaz::PaintAboveLine));
    const std::set<qint64> marks = mRepaint.takeLines(full);
    for (qint64 row = mGeometry.topRow(); yTop <= surfaceH; ++row) {
        const qint64 i = lineOfRow(row);
        if (i < 0 || i >= count)
            break;
        lastVisited = i;
        const TextLine line = table.getLine(i);
        const bool touched = [&](const std::optional<CharSelection>& s) { return s && s->StartLine <= i && i <= s->EndLine; }(selection)
            || (previouslyDrawnSelection && previouslyDrawnSelection->StartLine <= i && i <= previouslyDrawnSelection->EndLine);
        if (marks.count(i) || full || touched) {
            Color back = BackColor();
            if (UseBackgroundColorForLine) {
                Color c = back;
                if (UseBackgroundColorForLine(i, c))
                    back = c;
            }
            g.fillRect(QRectF(double(W), yTop, surfaceW - double(W), H), qc(back));
            ensureWords(line);
            // Coloured ranges, later ones over earlier ones: the host's, word backgrounds, the
            // selection, the bracket mark.
            if (mHighlightedranges) {
                for (const auto& r : mHighlightedranges->SelectionsForLine(i))
                    mPainter.fillRange(g, *r, i, line, x0, yTop);
            }
            std::vector<CharSelection> ranges;
            line.AppendHighlightedWords(ranges, i);
            if (selection)
                ranges.push_back(*selection);
            if (MatchingBlockHighlight)
                ranges.push_back(*MatchingBlockHighlight);
            for (const CharSelection& r : ranges)
                mPainter.fillRange(g, r, i, line, x0, yTop);
            const qint64 rowY = qint64(yTop), rowW = qint64(surfaceW - double(W) - 1), rowH = qint64(H);
            if (below) {
                g.save();
                emit PaintBelowLine(i, &g, W, rowY, rowW, rowH);
                g.restore();
            }
            mPainter.paintLine(g, line, x0, yTop, yTop + fm.ascent());
            if (above) {
                g.save();
                emit PaintAboveLine(i, &g, W, rowY, rowW, rowH);
                g.restore();
            }
            if (mDisplayLineNumbers)
                mPainter.paintGutterCell(g, i, line, yTop, yTop + hf, bookmarkPicture(i));
        }
        yTop += H;
    }
    mGeometry.setVisibleLines(DataRange(first, std::max<qint64>(0, lastVisited - first + 1)));
    if (yTop < surfaceH)
        g.fillRect(QRectF(double(W), yTop, surfaceW - double(W), surfaceH - yTop), qc(BackColor()));
    previouslyDrawnSelection = selection;

    if (mDrawFrame) {
        g.setPen(qc(BorderColor()));
        g.setBrush(Qt::NoBrush);
        g.drawRect(QRectF(0.5, 0.5, surfaceW - 1, surfaceH - 1));
    }
    if (mDisplayrightmarginmarker && RightMarginAtPixel() >= 1) {
        const double x = x0 + double(mRightmargin);
        if (x >= double(W)) {
            QPen pen(qc(GutterSeparationLineColor()));
            pen.setStyle(Qt::DotLine);
            g.setPen(pen);
            g.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, surfaceH));
        }
    }
    if (MatchingBlockHighlight) {
        InvalidateLine(MatchingBlockHighlight->StartLine);
        MatchingBlockHighlight.reset();
    }
    if (blockBeginPosX >= 0) {
        PaintHighlightedBlock(g);
        blockBeginPosX = blockBeginPosY = -1;
    }
    mCompletion.paint(g, textFont(), TextHeight(), fontStyle(false, false, false).metrics.ascent());
    PaintCaret(mCaret.caret(), g, W);
    emit PaintOver(&g, W);
    mRepaint.everything = false;
    mRepaint.caret = false;
    mDragDrop.paintDropCaret(g, W);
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
    s.lineNumbers = LineNumbersColor();
    s.dirtyLines = DirtyLinesColor();
    s.dark = G::IsDarkMode();
    s.focused = hasFocus;
    s.invisibleCharacters = mDisplayInvisibleCharacters;
    s.indentVisually = mIndent.visually;
    s.lineFoldings = mEnablelinefoldings;
    s.dirtyLinesShown = mDisplaydirtylines;
    s.rowHeight = TextHeight();
    s.width = width();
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
