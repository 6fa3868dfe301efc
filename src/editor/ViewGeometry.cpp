/*
 * Does the arithmetic between rows, pixels and text offsets for a scrolled view, and measures
 * lines segment by segment. The scroll position changes only through scrollToRow and scrollToX,
 * which clamp it; the methods that work out a position to follow merely return one, unclamped, for
 * the caller to pass on. Measuring relies on widths cached in the segments together with the font
 * they were measured in, so both must be checked before a width is used.
 */
#include "ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

// at becomes to, clamped to 0..most; true when it changed.
bool moveWithin(qint64& at, qint64 to, qint64 most)
{
    // A negative most counts as 0, because clamp needs an upper bound that is not below the lower
    // one.
    const qint64 v = std::clamp<qint64>(to, 0, std::max<qint64>(most, 0));
    if (v == at)
        return false;
    at = v;
    return true;
}

} // namespace

bool ViewGeometry::scrollToRow(qint64 row, qint64 lastTop) { return moveWithin(mTopRow, row, lastTop); }

bool ViewGeometry::scrollToX(qint64 x, qint64 widest) { return moveWithin(mScrollX, x, widest); }

ViewGeometry::Scrolled ViewGeometry::scroll(qint64 x, qint64 row, ScrollView& view)
{
    Scrolled s;
    const auto moved = [&](bool horizontal, qint64 value) {
        if (!view.scrolled(horizontal, value))
            s.redraw = true;
        s.moved = true;
    };
    if (x != mScrollX && scrollToX(x, view.horizontalRange()))
        moved(true, mScrollX);
    if (row != mTopRow && scrollToRow(row, view.lastTopRow()))
        moved(false, mTopRow);
    return s;
}

qint64 ViewGeometry::rowsIn(double viewHeight, double rowHeight, qint64 lineCount)
{
    // Limited while still a double, so a tiny row height cannot give a count too large for the
    // integer.
    return qint64(std::min(viewHeight / rowHeight, double(lineCount)));
}

qint64 ViewGeometry::lastTopRow(qint64 lineCount, qint64 rowsOnScreen, qint64 hiddenLines)
{
    return std::max<qint64>(lineCount - rowsOnScreen - hiddenLines, 0);
}

qint64 ViewGeometry::horizontalRange(qint64 gutter, qint64 viewWidth, qint64 rightScrollMargin) const
{
    return std::max<qint64>(qint64(mLongestPixels) + gutter + rightScrollMargin - viewWidth, 0);
}

// Rounding down rather than towards zero puts y = -1 in the row above the top one, not in the top
// row itself.
qint64 ViewGeometry::rowAtY(double y, double rowHeight) const { return mTopRow + qint64(std::floor(y / rowHeight)); }

qint64 ViewGeometry::topOfRow(qint64 row, double rowHeight) const { return qint64(double(row - mTopRow) * rowHeight); }

qint64 ViewGeometry::textXAt(double x, qint64 gutter) const
{
    return qint64(x - double(gutter) - double(mLeftMargin) + double(mScrollX));
}

qint64 ViewGeometry::topRowShowing(qint64 row, qint64 rowsOnScreen) const
{
    if (row < mTopRow)
        return row;
    // With top row 10 and 20 rows on screen, row 35 gives 35 - 19 = 16, which makes it the last
    // row shown.
    const qint64 span = rowsOnScreen - 1;
    if (span > 0 && mTopRow < row - span)
        return row - span;
    return mTopRow;
}

qint64 ViewGeometry::scrollXShowing(double x, qint64 gutter, qint64 viewWidth, qint64 rightScrollMargin) const
{
    // With scroll 100, width 800 and margin 50, a place at x 850 gives 100 + 850 - 750 = 200 and
    // ends up at x 750.
    if (x < double(gutter) || x >= double(viewWidth))
        return qint64(double(mScrollX) + x - double(viewWidth - rightScrollMargin));
    return mScrollX;
}

void ViewGeometry::longestLineChanged(qint64 length)
{
    // Compared with the length last measured, not the one last reported, so single characters add
    // up: from 100, 101 passes and 102 marks it stale.
    if (std::abs(double(length - mLongestLength)) >= 2)
        markLongestStale();
}

bool ViewGeometry::setLongest(float pixels, qint64 length)
{
    mLongestStale = false;
    mLongestLength = length;
    if (pixels == mLongestPixels)
        return false;
    mLongestPixels = pixels;
    return true;
}

float ViewGeometry::textWidth(const TextLine& line, qint64 chars, const LineMeasures& m)
{
    if (chars == 0)
        return 0;
    if (chars < 0)
        chars = line.Length();
    const Segments words = line.words();
    if (words.empty())
        return float(m.measureText(m.text(line.Offset(), line.Length()), false, false, false));
    float total = 0;
    for (const auto& segment : words) {
        qint64 n = segment->Length();
        QString s;
        // Only plain text can be cut at chars; a placeholder that chars falls inside counts with
        // its full width.
        if (segment->Type == TextSegment::Text && chars < segment->Offset() + segment->Length()) {
            n = chars - segment->Offset();
            s = m.text(line.Offset() + segment->Offset(), n);
        }
        // The font recorded below becomes the current one, so an old width has to be voided here
        // or it would pass as current.
        if (segment->lastFont != m.fontName || segment->lastSize != m.fontSize)
            segment->Width = -1;
        if (segment->Width < 0 || n < segment->Length()) {
            if (s.isNull())
                s = m.segmentText(line, *segment);
            total = float(total + m.measureText(s, segment->Bold, segment->Italic, segment->Underline));
        } else {
            total = float(total + segment->Width);
        }
        segment->lastFont = m.fontName;
        segment->lastSize = m.fontSize;
        if (segment->Offset() + segment->Length() >= chars)
            break;
    }
    return total;
}

qint64 ViewGeometry::offsetAtX(const TextLine& line, qint64 x, qint64 indent, bool dragging, const LineMeasures& m)
{
    x = std::max<qint64>(0, x - indent);
    // Widths of segments painted in another font do not count for the search.
    const Segments words = line.words();
    for (const auto& s : words) {
        if (s->Width < 0 || s->lastFont != m.fontName || s->lastSize != m.fontSize) {
            s->Width = m.measureText(m.segmentText(line, *s), s->Bold, s->Italic, s->Underline);
            s->lastFont = m.fontName;
            s->lastSize = m.fontSize;
        }
    }
    const auto segment = line.LocalSegmentForXPos(x);
    qint64 i = segment ? segment->Offset() : 0;
    qint64 result = 0;
    if (const auto p = std::dynamic_pointer_cast<TextPlaceholder>(segment)) {
        const qint64 left = qint64(textWidth(line, i, m));
        if (dragging)
            result = double(x) >= double(left) + p->Width / 2 ? p->Offset() + p->Length() : p->Offset();
        else
            result = p->Offset() + p->Length() / 2;
    } else {
        result = line.Length();
        // Finds the first prefix at least x wide, starting at the segment's own offset. The
        // prefix's last character is the one under x, and its middle decides: with its right edge
        // at 30 and a width of 10, x 24 picks the offset before it and x 25 the one after.
        for (; i <= line.Length(); ++i) {
            const qint64 right = qint64(textWidth(line, i, m));
            if (x > right)
                continue;
            const QString c = m.shownChar(line, std::max<qint64>(i - 1, 0));
            const double half = double(qint64(m.measureText(c, segment && segment->Bold, segment && segment->Italic, segment && segment->Underline))) / 2;
            result = double(right) - half > double(x) ? std::max<qint64>(i - 1, 0) : i;
            break;
        }
    }
    // The delimiter's characters are taken off, so an x past the end of the text lands before the
    // line end.
    return line.Offset() + std::min(result, line.Length() - line.delimiterLength());
}

QString ViewGeometry::segmentText(const TextLine& line, const TextSegment& segment, bool invisibleShown,
                                  const std::function<QString(qint64 offset, qint64 length)>& text)
{
    switch (segment.Type) {
    case TextSegment::Space:
        return QStringLiteral(" ");
    case TextSegment::Tab:
        return line.TABCHAR();
    case TextSegment::Delimiter:
        return invisibleShown ? QStringLiteral(" ") : QString();
    case TextSegment::Placeholder: {
        const auto& p = static_cast<const TextPlaceholder&>(segment);
        // textRange counts from the start of the line, not from the start of the segment.
        return QStringLiteral("  ") + text(line.Offset() + p.textRange.Offset(), p.textRange.Length()) + QStringLiteral("  ");
    }
    default:
        return text(line.Offset() + segment.Offset(), segment.Length());
    }
}

} // namespace editor
