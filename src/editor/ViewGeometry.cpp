#include "ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

// at becomes to, clamped to 0..most; true when it changed.
bool moveWithin(qint64& at, qint64 to, qint64 most)
{
    const qint64 v = std::clamp<qint64>(to, 0, std::max<qint64>(most, 0));
    if (v == at)
        return false;
    at = v;
    return true;
}

} // namespace

bool ViewGeometry::scrollToRow(qint64 row, qint64 lastTop) { return moveWithin(mTopRow, row, lastTop); }

bool ViewGeometry::scrollToX(qint64 x, qint64 widest) { return moveWithin(mScrollX, x, widest); }

qint64 ViewGeometry::rowsIn(double viewHeight, double rowHeight, qint64 lineCount)
{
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
    const qint64 span = rowsOnScreen - 1;
    if (span > 0 && mTopRow < row - span)
        return row - span;
    return mTopRow;
}

qint64 ViewGeometry::scrollXShowing(double x, qint64 gutter, qint64 viewWidth, qint64 rightScrollMargin) const
{
    if (x < double(gutter) || x >= double(viewWidth))
        return qint64(double(mScrollX) + x - double(viewWidth - rightScrollMargin));
    return mScrollX;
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

} // namespace editor
