// The editor control's fonts, rows over folds, measuring, hit testing and scrolling.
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

// ---- fonts and metrics -----------------------------------------------------------------------

QFont ZideruVodeVidaz::resolveFont(const QString& name, qint64 size) { return ViewFonts::resolve(name, size); }

const ZideruVodeVidaz::FontStyle& ZideruVodeVidaz::fontStyle(bool bold, bool italic, bool underline) const
{
    return mFonts.text(mTextFont, mFontSize, bold, italic, underline);
}

QFont ZideruVodeVidaz::textFont(bool bold, bool italic, bool underline) const { return fontStyle(bold, italic, underline).font; }

QFont ZideruVodeVidaz::lineNumbersFont() const { return mFonts.numbers(mLinenumberstextfont, mLinenumbersFontSize); }

double ZideruVodeVidaz::measureText(const QString& s, bool bold, bool italic, bool underline)
{
    if (s.isEmpty())
        return 0;
    return fontStyle(bold, italic, underline).metrics.horizontalAdvance(s);
}

double ZideruVodeVidaz::TextHeight()
{
    if (mTextHeight == 0)
        mTextHeight = qint64(fontStyle(false, false, false).metrics.height());
    return double(mTextHeight + 1);
}

qint64 ZideruVodeVidaz::FoldingOffset() { return mEnablelinefoldings ? BlockStartImage().width() + 2 : 0; }

qint64 ZideruVodeVidaz::LineNumOffset()
{
    if (!mDisplayLineNumbers)
        return 0;
    if (mlineNumOffset != 0)
        return mlineNumOffset;
    QFont f = lineNumbersFont();
    f.setBold(true);
    mlineNumOffset = qint64(QFontMetricsF(f).horizontalAdvance(QString::number(lines().Count())) + 10);
    if (mEnablelinefoldings)
        mlineNumOffset += BlockStartImage().width() + 2;
    return mlineNumOffset;
}

qint64 ZideruVodeVidaz::MaxVisibleLines()
{
    if (QThread::currentThread() != thread())
        return mMaxVisibleLines;
    mMaxVisibleLines = qint64(std::min(double(height()) / TextHeight(), double(lines().Count())));
    return mMaxVisibleLines;
}

// ---- rows ------------------------------------------------------------------------------------

qint64 ZideruVodeVidaz::rowOfLine(qint64 line) { return mEnablelinefoldings ? mRows.rowOfLine(lines(), line) : line; }

qint64 ZideruVodeVidaz::lineOfRow(qint64 row) { return mEnablelinefoldings ? mRows.lineOfRow(lines(), row) : row; }

qint64 ZideruVodeVidaz::invisibleLines() { return mEnablelinefoldings ? mRows.hiddenLines(lines()) : 0; }

void ZideruVodeVidaz::AddBookmark(qint64 line)
{
    mBookmarkTable.insert(line);
    InvalidateLine(line);
    Redraw(false);
}

void ZideruVodeVidaz::ClearBookmark(qint64 line)
{
    if (!mBookmarkTable.erase(line))
        return;
    InvalidateLine(line);
    Redraw(false);
}

void ZideruVodeVidaz::ClearBookmarks()
{
    mBookmarkTable.clear();
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::ToggleLineFold(qint64 line)
{
    if (!mEnablelinefoldings)
        return;
    LineManager& table = lines();
    LinesLock lock(table);
    const qint64 start = table.toggleLineFolding(line);
    if (start < 0) {
        InvalidateLine(line);
        return;
    }
    rowsChanged();
    // A caret the fold has hidden goes to the block's first line.
    const TextLine caretLine = table.getLine(table.getLineNumberForOffset(mCaret.caret(), 0));
    if (!caretLine.isNull() && !caretLine.visible())
        changeSelection(table.getLine(start).Offset(), 0, false);
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::FoldAllLines()
{
    if (!mEnablelinefoldings)
        return;
    LinesLock lock(lines());
    lines().foldAll();
    rowsChanged();
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::UnfoldAllLines()
{
    if (!mEnablelinefoldings)
        return;
    LinesLock lock(lines());
    lines().unfoldAll();
    rowsChanged();
    Redraw(false);
}

// ---- measuring and coordinates ---------------------------------------------------------------

QString ZideruVodeVidaz::segmentText(const TextLine& line, const TextSegment& segment)
{
    switch (segment.Type) {
    case TextSegment::Space:
        return QStringLiteral(" ");
    case TextSegment::Tab:
        return line.TABCHAR();
    case TextSegment::Delimiter:
        return mDisplayInvisibleCharacters ? QStringLiteral(" ") : QString();
    case TextSegment::Placeholder: {
        const auto& p = static_cast<const TextPlaceholder&>(segment);
        return QStringLiteral("  ") + Text(line.Offset() + p.textRange.Offset(), p.textRange.Length()) + QStringLiteral("  ");
    }
    default:
        return Text(line.Offset() + segment.Offset(), segment.Length());
    }
}

float ZideruVodeVidaz::TextWidth(const TextLine& line, qint64 chars)
{
    if (chars == 0)
        return 0;
    if (chars < 0)
        chars = line.Length();
    ensureWords(line);
    const Segments words = line.words();
    if (words.empty())
        return float(measureText(Text(line.Offset(), line.Length()), false, false, false));
    float total = 0;
    for (const auto& segment : words) {
        qint64 n = segment->Length();
        QString s;
        if (segment->Type == TextSegment::Text && chars < segment->Offset() + segment->Length()) {
            n = chars - segment->Offset();
            s = Text(line.Offset() + segment->Offset(), n);
        }
        if (segment->lastFont != mTextFont || segment->lastSize != mFontSize)
            segment->Width = -1;
        if (segment->Width < 0 || n < segment->Length()) {
            if (s.isNull())
                s = segmentText(line, *segment);
            total = float(total + measureText(s, segment->Bold, segment->Italic, segment->Underline));
        } else {
            total = float(total + segment->Width);
        }
        segment->lastFont = mTextFont;
        segment->lastSize = mFontSize;
        if (segment->Offset() + segment->Length() >= chars)
            break;
    }
    return total;
}

qint64 ZideruVodeVidaz::offsetForXPos(const TextLine& line, qint64 x)
{
    LinesLock lock(lines());
    if (mIndentVisually)
        x -= line.VisualIndent(true);
    if (x < 0)
        x = 0;
    ensureWords(line);
    // Widths of segments painted in another font do not count for the search.
    const Segments words = line.words();
    for (const auto& s : words) {
        if (s->Width < 0 || s->lastFont != mTextFont || s->lastSize != mFontSize) {
            s->Width = measureText(segmentText(line, *s), s->Bold, s->Italic, s->Underline);
            s->lastFont = mTextFont;
            s->lastSize = mFontSize;
        }
    }
    const auto segment = line.LocalSegmentForXPos(x);
    qint64 i = segment ? segment->Offset() : 0;
    qint64 result = 0;
    if (const auto p = std::dynamic_pointer_cast<TextPlaceholder>(segment)) {
        const qint64 left = qint64(TextWidth(line, i));
        if (Dragging)
            result = double(x) >= double(left) + p->Width / 2 ? p->Offset() + p->Length() : p->Offset();
        else
            result = p->Offset() + p->Length() / 2;
    } else {
        result = line.Length();
        while (i <= line.Length()) {
            const qint64 right = qint64(TextWidth(line, i));
            if (x > right) {
                ++i;
                continue;
            }
            const QString c = line.CharToDisplayAt(TextStorage(), std::max<qint64>(i - 1, 0), mDisplayInvisibleCharacters);
            const double half = double(qint64(measureText(c, segment && segment->Bold, segment && segment->Italic, segment && segment->Underline))) / 2;
            result = double(right) - half > double(x) ? std::max<qint64>(i - 1, 0) : i;
            break;
        }
    }
    return line.Offset() + std::min(result, line.Length() - line.delimiterLength());
}

float ZideruVodeVidaz::XposForOffset(const TextLine& line, qint64 offset)
{
    const qint64 local = offset - line.Offset();
    const float w = local < 0 ? TextWidth(line, -1) : TextWidth(line, local);
    return w + float(mIndentVisually ? line.VisualIndent(true) : 0);
}

void ZideruVodeVidaz::XYAtCharPos(qint64 charPos, double& x, double& y)
{
    XYAtCharPos(charPos, lines().getLineNumberForOffset(charPos, 0), x, y);
}

void ZideruVodeVidaz::XYAtCharPos(qint64 charPos, qint64 lineNumber, double& x, double& y)
{
    LineManager& table = lines();
    LinesLock lock(table);
    const qint64 row = rowOfLine(lineNumber);
    const qint64 top = qint64(double(row - mscrollPosition) * TextHeight());
    const TextLine line = table.getLine(lineNumber);
    if (line.isNull())
        return;
    x = double(qint64(double(mLeftMarginOffset + LineNumOffset() - mScrollPositionX) + double(XposForOffset(line, charPos))));
    y = double(top) + TextHeight();
}

qint64 ZideruVodeVidaz::CharPosAtXY(qint64 x, qint64 y)
{
    LineManager& table = lines();
    LinesLock lock(table);
    if (table.Count() == 0)
        return 0;
    const qint64 row = mscrollPosition + qint64(std::floor(double(y) / TextHeight()));
    const qint64 line = std::clamp<qint64>(lineOfRow(std::max<qint64>(row, 0)), 0, table.Count() - 1);
    return offsetForXPos(table.getLine(line), x - LineNumOffset() - mLeftMarginOffset + mScrollPositionX);
}

// ---- scrolling -------------------------------------------------------------------------------

void ZideruVodeVidaz::setScrollPosition(qint64 row)
{
    changeScrollValues(mScrollPositionX, row);
    Redraw(false);
}

void ZideruVodeVidaz::setScrollPositionX(qint64 px)
{
    changeScrollValues(px, mscrollPosition);
    Redraw(false);
}

void ZideruVodeVidaz::measureLongestLine()
{
    if (!mLongestDirty || !mDocument.hasLines())
        return;
    LinesLock lock(*mDocument.linesIfMade());
    mLongestDirty = false;
    if (mDocument.linesIfMade()->Count() == 0) {
        mLastLongestLinePixels = 0;
        return;
    }
    const TextLine longest = mDocument.linesIfMade()->getLine(std::clamp<qint64>(mDocument.linesIfMade()->LongestLineIdx(), 0, mDocument.linesIfMade()->Count() - 1));
    const float px = XposForOffset(longest, -1);
    lastLongestLineLength = longest.Length();
    if (px != mLastLongestLinePixels) {
        mLastLongestLinePixels = px;
        emit MaxLineLengthChanged(px);
    }
}

void ZideruVodeVidaz::changeScrollValues(qint64 horizontal, qint64 vertical)
{
    if (caretBlinker && caretBlinker->isActive())
        caretBlinker->start();
    bool handled = false, needsRedraw = false;
    if (horizontal != mScrollPositionX) {
        measureLongestLine();
        const qint64 most = qint64(mLastLongestLinePixels) + LineNumOffset() + RightScrollMargin - width();
        const qint64 h = std::clamp<qint64>(horizontal, 0, std::max<qint64>(most, 0));
        if (h != mScrollPositionX) {
            InvalidateAllLines();
            mScrollPositionX = h;
            if (horizontalSB)
                horizontalSB->setValue(int(h));
            else
                needsRedraw = true;
            emit HorizontalScrollValueChanged();
            handled = true;
        }
    }
    if (vertical != mscrollPosition) {
        const qint64 most = lines().Count() - MaxVisibleLines() - invisibleLines();
        const qint64 v = std::clamp<qint64>(vertical, 0, std::max<qint64>(most, 0));
        if (v != mscrollPosition) {
            InvalidateAllLines();
            mscrollPosition = v;
            if (verticalSB)
                verticalSB->setValue(int(v));
            else
                needsRedraw = true;
            emit VerticalScrollValueChanged();
            handled = true;
        }
    }
    if (handled)
        emit ScrollValuesChanged();
    if (needsRedraw)
        Redraw(false);
}

void ZideruVodeVidaz::CalculateMaxHorizontalSB()
{
    if (!horizontalSB)
        return;
    measureLongestLine();
    const qint64 excess = std::max<qint64>(0, qint64(mLastLongestLinePixels) + LineNumOffset() + RightScrollMargin - width());
    horizontalSB->setEnabled(excess > 0);
    horizontalSB->setRange(0, int(excess));
    horizontalSB->setPageStep(excess > 0 ? width() : 0);
    horizontalSB->setSingleStep(8);
}

void ZideruVodeVidaz::CalculateMaxVerticalSB()
{
    if (!verticalSB)
        return;
    const qint64 most = lines().Count() - MaxVisibleLines() - invisibleLines();
    verticalSB->setRange(0, int(std::clamp<qint64>(most, 0, std::numeric_limits<int>::max())));
    verticalSB->setPageStep(int(std::max<qint64>(MaxVisibleLines() - 1, 1)));
}

void ZideruVodeVidaz::SetScrollbars(QScrollBar* horizontal, QScrollBar* vertical)
{
    if (horizontalSB)
        horizontalSB->disconnect(this);
    if (verticalSB)
        verticalSB->disconnect(this);
    horizontalSB = horizontal;
    verticalSB = vertical;
    if (horizontal)
        connect(horizontal, &QScrollBar::valueChanged, this, [this](int v) { setScrollPositionX(v); });
    if (vertical)
        connect(vertical, &QScrollBar::valueChanged, this, [this](int v) { setScrollPosition(v); });
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
}

qint64 ZideruVodeVidaz::visibleAndHiddenLines() { return MaxVisibleLines() + invisibleLines(); }

void ZideruVodeVidaz::ViewToCharPos(qint64 charPos) { ViewToCharPos(lines().getLineNumberForOffset(charPos, 0), charPos); }

void ZideruVodeVidaz::ViewToCharPos(qint64 lineNumber, qint64 charPos)
{
    qint64 vertical = mscrollPosition;
    qint64 horizontal = mScrollPositionX;
    // In rows, so that lines hidden in folds do not count.
    const qint64 row = rowOfLine(lineNumber);
    if (row < mscrollPosition) {
        vertical = row;
    } else {
        const qint64 span = MaxVisibleLines() - 1;
        if (span > 0 && mscrollPosition < row - span)
            vertical = row - span;
    }
    double x = 0, y = 0;
    XYAtCharPos(charPos, lineNumber, x, y);
    if (x < double(LineNumOffset()) || x >= double(width()))
        horizontal = qint64(double(mScrollPositionX) + x - double(width() - RightScrollMargin));
    changeScrollValues(horizontal, vertical);
}

} // namespace editor
