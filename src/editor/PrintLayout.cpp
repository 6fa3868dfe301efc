/*
 * Keeps the running position of a printed line. The caller asks fit() about each piece, draws it
 * at x(), y() on Here and then calls place(), which moves x along the row; cutPoint() finds where
 * a piece that is too wide can be split.
 */
#include "PrintLayout.h"

#include <algorithm>
#include <cmath>

namespace editor {

// Rows start at the whole part of x, but the first piece at x itself: with x 10.6 and width 100
// the row ends at 110, and later rows start at 10.
PrintLayout::PrintLayout(double x, double y, qint64 width, bool wrap)
    : mX0(std::trunc(x)), mRight(mX0 + double(width)), mWidth(double(width)), mWrap(wrap), mX(x), mY(y)
{
}

PrintLayout::Fit PrintLayout::fit(double w, qint64 length, double rowHeight, const std::function<qint64()>& keep)
{
    if (w >= 0 && mX + w <= mRight)
        return Fit::Here;
    if (w < 0 || w > mWidth) {
        // A row always takes at least one character.
        if (keep() < length)
            return Fit::Cut;
        // Not to be cut narrower: laid out whole, at the start of a row.
        if (!mRowEmpty) {
            if (!mWrap)
                return Fit::Stop;
            newRow(rowHeight);
        }
        return Fit::Here;
    }
    if (!mWrap)
        return Fit::Stop;
    newRow(rowHeight);
    return Fit::Here;
}

void PrintLayout::place(double w)
{
    mX += w;
    mLineWidth += w;
    mRowEmpty = false;
}

void PrintLayout::newRow(double rowHeight)
{
    ++mRows;
    mY += rowHeight;
    mX = mX0;
}

qint64 PrintLayout::cutPoint(const std::function<double(const QString&)>& measure, const std::function<QString(qint64)>& prefix,
                             qint64 length, double width)
{
    qint64 below = 0, n = std::min<qint64>(16, length);
    QString text;
    for (;;) {
        text = prefix(n);
        if (measure(text) >= width)
            break;
        if (n >= length)
            return -1;
        below = n;
        n = std::min(n * 2, length);
    }
    qint64 hi = n;   // prefix hi reaches width, prefix below does not
    // With length 100 and the width reached at 40, prefixes 16 and 32 fall short and 64 reaches
    // it; halving between 32 and 64 ends at 40, using the text already fetched.
    while (hi - below > 1) {
        const qint64 mid = below + (hi - below) / 2;
        if (measure(text.left(mid)) >= width)
            hi = mid;
        else
            below = mid;
    }
    return hi;
}

} // namespace editor
