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
    qint64 top = mscrollPosition;
    if (mEnablelinefoldings)
        top = lineOfRow(top);
    if (mCaret.caretLine() < top || top + mVisibleLineRange.Length() < mCaret.caretLine())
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
    mTextHeight = 0;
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
    changeScrollValues(mScrollPositionX + px, mscrollPosition + rows);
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

QImage ZideruVodeVidaz::marker(int kind)
{
    // 0 block start, 1 block end, 2 folded block, 3 bookmark
    QImage img(9, 9, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0x80, 0x80));
    QPainterPath path;
    switch (kind) {
    case 0:
        path.addPolygon(QPolygonF({{1, 2}, {8, 2}, {4.5, 7.5}}));
        break;
    case 1:
        path.addPolygon(QPolygonF({{1, 7}, {8, 7}, {4.5, 1.5}}));
        break;
    case 2:
        path.addPolygon(QPolygonF({{2, 1}, {2, 8}, {7.5, 4.5}}));
        break;
    default:
        p.setBrush(QColor(0x30, 0x70, 0xD0));
        path.addPolygon(QPolygonF({{1, 0}, {8, 0}, {8, 9}, {4.5, 6}, {1, 9}}));
        break;
    }
    p.drawPath(path);
    return img;
}

const QImage& ZideruVodeVidaz::markerPicture(int kind)
{
    static const QImage pictures[] = {marker(0), marker(1), marker(2), marker(3)};
    return pictures[kind];
}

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
        lastDrawnTopLine = mscrollPosition;
    }

    std::optional<CharSelection> selection;
    if (mCaret.length() > 0) {
        selection.emplace(mCaret.start(), mCaret.length(), table.getLineNumberForOffset(mCaret.start(), 0),
                          table.getLineNumberForOffset(mCaret.start() + mCaret.length(), 0), TextSelectionColor());
    }

    mPaintColours = {TextColor(), G::DarkerColor(G::systemHighlightColor(), 50, true), G::IsDarkMode()};
    const QFontMetricsF& fm = fontStyle(false, false, false).metrics;
    const double hf = double(qint64(fm.height()));
    const double x0 = double(W + mLeftMarginOffset - mScrollPositionX);
    g.setFont(textFont());

    // The rows on screen, and no more: hidden lines are skipped through the row table.
    const qint64 count = table.Count();
    const qint64 first = mEnablelinefoldings ? lineOfRow(mscrollPosition) : mscrollPosition;
    qint64 lastVisited = first - 1;
    double yTop = 0;
    bool full = false;
    const bool below = isSignalConnected(QMetaMethod::fromSignal(&ZideruVodeVidaz::PaintBelowLine));
    const bool above = isSignalConnected(QMetaMethod::fromSignal(&ZideruVodeVidaz::PaintAboveLine));
    const std::set<qint64> marks = mRepaint.takeLines(full);
    for (qint64 row = mscrollPosition; yTop <= surfaceH; ++row) {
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
                    fillRange(g, *r, i, line, x0, yTop, double(W));
            }
            std::vector<CharSelection> ranges;
            line.AppendHighlightedWords(ranges, i);
            if (selection)
                ranges.push_back(*selection);
            if (MatchingBlockHighlight)
                ranges.push_back(*MatchingBlockHighlight);
            for (const CharSelection& r : ranges)
                fillRange(g, r, i, line, x0, yTop, double(W));
            const qint64 rowY = qint64(yTop), rowW = qint64(surfaceW - double(W) - 1), rowH = qint64(H);
            if (below) {
                g.save();
                emit PaintBelowLine(i, &g, W, rowY, rowW, rowH);
                g.restore();
            }
            paintLine(g, i, line, x0, yTop, yTop + fm.ascent());
            if (above) {
                g.save();
                emit PaintAboveLine(i, &g, W, rowY, rowW, rowH);
                g.restore();
            }
            if (mDisplayLineNumbers)
                paintGutterCell(g, i, line, yTop, yTop + hf, W, F);
        }
        yTop += H;
    }
    mVisibleLineRange = DataRange(first, std::max<qint64>(0, lastVisited - first + 1));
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
    paintTrailingSuggestion(g);
    PaintCaret(mCaret.caret(), g, W);
    emit PaintOver(&g, W);
    mRepaint.everything = false;
    mRepaint.caret = false;
    paintDropCaret(g, W);
}

void ZideruVodeVidaz::paintLine(QPainter& g, qint64, const TextLine& line, double x0, double yTop, double yBase)
{
    const Segments words = line.words();
    const bool highlighted = line.highlighted();
    const Color defaultColor = mPaintColours.text;
    const Color invisible = mPaintColours.invisible;
    const bool dark = mPaintColours.dark;
    int style = -1;
    const double surfaceW = width();
    double x = x0 + double(mIndentVisually ? line.VisualIndent(true) : 0);
    const double H = TextHeight();
    for (const auto& s : words) {
        const bool bold = s->Bold, italic = s->Italic, underline = s->Underline;
        if (s->Width < 0 || s->lastFont != mTextFont || s->lastSize != mFontSize) {
            s->Width = measureText(segmentText(line, *s), bold, italic, underline);
            s->lastFont = mTextFont;
            s->lastSize = mFontSize;
        }
        const double w = s->Width;
        const bool shows = s->Type == TextSegment::Text || s->Type == TextSegment::Placeholder || mDisplayInvisibleCharacters;
        if (shows && x + w >= 0 && x < surfaceW) {
            const int wanted = (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0);
            if (wanted != style) {
                g.setFont(textFont(bold, italic, underline));
                style = wanted;
            }
            Color colour = !highlighted ? defaultColor : dark ? G::AdjustColorForDarkMode(s->TextColor) : s->TextColor;
            QString text;
            switch (s->Type) {
            case TextSegment::Space:
                colour = invisible;
                text = QStringLiteral("\u00b7");
                break;
            case TextSegment::Tab:
                colour = invisible;
                text = QStringLiteral("\u279d");
                break;
            case TextSegment::Delimiter:
                colour = invisible;
                text = QStringLiteral("\u00b6");
                break;
            case TextSegment::Placeholder: {
                const auto& p = static_cast<const TextPlaceholder&>(*s);
                const qint64 abs = line.Offset() + p.Offset();
                const bool inside = mCaret.length() > 0 && mCaret.start() <= abs && abs + p.Length() <= mCaret.start() + mCaret.length();
                const qint64 a = inside ? 50 : 0;
                if (inside)
                    colour = G::InvertColor(colour);
                g.setPen(qc(G::DarkerColor(G::DarkerColor(p.placeholderBackgroundColor, 30, true), a, true)));
                g.setBrush(qc(G::DarkerColor(p.placeholderBackgroundColor, a, true)));
                g.drawRoundedRect(QRectF(x + 1, yTop + 1, w - 2, H - 3), 4, 4);
                g.setBrush(Qt::NoBrush);
                text = segmentText(line, *s);
                break;
            }
            default:
                text = segmentText(line, *s).replace(QChar(1), QChar(0x2400));
                break;
            }
            g.setPen(qc(colour));
            drawRun(g, *s, QPointF(x, yBase - fontStyle(bold, italic, underline).metrics.ascent()), text);
        }
        x += w;
        if (x >= surfaceW)
            break;
    }
    if (line.folded()) {
        // The folded block's tail after the text.
        const double tx = x + 6;
        g.setPen(qc(G::DarkerColor(GutterBackgroundColor(), 40, true)));
        g.setBrush(qc(GutterBackgroundColor()));
        g.drawRoundedRect(QRectF(tx, yTop + 2, 22, H - 5), 3, 3);
        g.setBrush(Qt::NoBrush);
        g.setFont(textFont());
        g.drawText(QRectF(tx, yTop + 1, 22, H - 3), Qt::AlignCenter, QStringLiteral("\u2026"));
    }
}

void ZideruVodeVidaz::drawRun(QPainter& g, const TextSegment& segment, const QPointF& topLeft, const QString& text)
{
    // Laid-out runs of the segments painted lately; an entry counts only for the same text.
    if (mRuns.size() > 8192)
        mRuns.clear();
    QStaticText& run = mRuns[&segment];
    if (run.text() != text) {
        run.setText(text);
        run.setTextFormat(Qt::PlainText);
        run.setPerformanceHint(QStaticText::AggressiveCaching);
    }
    g.drawStaticText(topLeft, run);
}

void ZideruVodeVidaz::paintGutterCell(QPainter& g, qint64 index, const TextLine& line, double yTop, double yBase, qint64 W, qint64 F)
{
    const double H = TextHeight();
    if (mEnablelinefoldings)
        g.fillRect(QRectF(double(W - F), yTop, double(F), H), qc(G::LighterColor(GutterBackgroundColor(), 10, true)));
    const bool caretLine = index == mCaret.caretLine();
    g.fillRect(QRectF(0, yTop, double(W - F) - 1, H), qc(caretLine ? G::DarkerColor(GutterBackgroundColor(), 20, true) : GutterBackgroundColor()));
    if (mDisplaydirtylines && line.isDirty())
        g.fillRect(QRectF(double(W - 4), yTop, 3, H), qc(DirtyLinesColor()));
    if (mBookmarkTable.count(index)) {
        QImage img = UseBookmarkIconForLine ? UseBookmarkIconForLine(index) : QImage();
        if (img.isNull())
            img = BookmarkImage();
        g.drawImage(QPointF(0, yTop + (H - img.height()) / 2), img);
    }
    const QImage icon = line.icon();
    if (!icon.isNull()) {
        g.drawImage(QPointF(double(W - F - 2 - icon.width()), yTop + (H - icon.height()) / 2), icon);
    } else {
        QFont f = lineNumbersFont();
        f.setBold(caretLine);
        g.setFont(f);
        const QFontMetricsF fm(f);
        const QString n = QString::number(index + 1);
        g.setPen(qc(LineNumbersColor()));
        g.drawText(QPointF(double(W) - 2 - fm.horizontalAdvance(n) - double(F), yBase - (H - fm.ascent()) / 2), n);
        g.setFont(textFont());
    }
    if (mEnablelinefoldings) {
        QImage img;
        if (line.folded())
            img = BlockFoldedImage();
        else if (line.isBlockStart())
            img = BlockStartImage();
        else if (line.isBlockEnd())
            img = BlockEndImage();
        if (!img.isNull())
            g.drawImage(QPointF(double(W - F), yTop + (H - img.height()) / 2 + 1), img);
    }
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
