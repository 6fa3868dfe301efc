// The editor control's host ranges, the caret column kept by vertical moves, the appearance
// walk and the small state accessors.
#include "ZideruVodeVidaz.h"

#include "EditFieldGlobals.h"

#include <QApplication>
#include <QLocale>
#include <QPageSize>
#include <QPainter>

#include <cmath>

namespace editor {

namespace G = EditFieldGlobals;

// ---- appearance -------------------------------------------------------------------------------

void ZideruVodeVidaz::AppearanceChanged()
{
    // Over a copy, each field looked up again: the walk never meets a destroyed one.
    const QSet<ZideruVodeVidaz*> fields = gWeakCEFs;
    for (ZideruVodeVidaz* f : fields) {
        if (!gWeakCEFs.contains(f))
            continue;
        f->mColours.forgetDerived();
        f->InvalidateAllLines();
        f->Redraw(false);
    }
}

void ZideruVodeVidaz::appearanceMayHaveChanged()
{
    static qint64 seen = -1;
    const qint64 key = QGuiApplication::palette().cacheKey();
    if (key == seen)
        return;
    seen = key;
    AppearanceChanged();
}

// ---- host ranges -------------------------------------------------------------------------------

CharSelectionManager& ZideruVodeVidaz::HighlightedRanges()
{
    if (!mHighlightedranges)
        mHighlightedranges = std::make_shared<CharSelectionManager>();
    return *mHighlightedranges;
}

void ZideruVodeVidaz::HighlightCharacterRange(qint64 offset, qint64 length, Color rangeColor, bool rounded)
{
    const qint64 total = TextLength();
    // Nothing past the text, and no empty or inverted range (it would break the no-overlap rule).
    if (offset >= total || length <= 0 || offset < 0)
        return;
    const auto range = CharSelectionManager::hostRange(lines(), offset, std::min(length, total - offset), rangeColor, rounded);
    const auto stored = HighlightedRanges().AddSelection(range);
    for (qint64 i = stored->StartLine; i <= stored->EndLine; ++i)
        InvalidateLine(i);
}

void ZideruVodeVidaz::ClearHighlightedCharacterRanges()
{
    if (HighlightedRanges().SelectionCount() == 0)
        return;
    HighlightedRanges().Clear();
    mRefresh(ViewRefresh::AllLines);
}

void ZideruVodeVidaz::HandleTextChanged()
{
    if (ClearHighlightedRangesOnTextChange)
        ClearHighlightedCharacterRanges();
    // After an edit vertical moves keep the caret's new column.
    updateDesiredColumn(-1);
    emit TextChanged();
}

// ---- kept caret column ---------------------------------------------------------------------------

void ZideruVodeVidaz::updateDesiredColumn(qint64 charPos)
{
    if (!mDocument.hasLines() || mDocument.linesIfMade()->Count() == 0)
        return;
    mCaret.keepColumn(charPos);
}

qint64 ZideruVodeVidaz::caretDesiredColumn()
{
    const qint64 pos = mCaret.columnOffset();
    double x = 0, y = 0;
    XYAtCharPos(std::min(pos, TextLength()), x, y);
    return mGeometry.textXAt(x, LineNumOffset());
}

// ---- geometry and edit state ------------------------------------------------------------------

void ZideruVodeVidaz::getFieldXY(double& x, double& y) const
{
    const QPoint p = mapToGlobal(QPoint(0, 0));
    x = p.x();
    y = p.y();
}

qint64 ZideruVodeVidaz::RightMarginAtPixel()
{
    if (mRightmargin != 0)
        return mRightmargin;
    // The default page's width in points: Letter where the locale measures in inches, else A4.
    const QPageSize page(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
    mRightmargin = qint64(page.sizePoints().width());
    return mRightmargin;
}

QImage ZideruVodeVidaz::RightMarginLineImage()
{
    static const QImage picture = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setPixel(0, 0, qRgb(0xFF, 0, 0));
        return img;
    }();
    return picture;
}

void ZideruVodeVidaz::setCaretPos(qint64 pos)
{
    // Only a move: the same offset keeps a selection.
    if (pos != mCaret.caret())
        changeSelection(pos, 0, false);
}

void ZideruVodeVidaz::setSelStart(qint64 start)
{
    changeSelection(start, 0, false);
    Redraw(false);
}

void ZideruVodeVidaz::setSelLength(qint64 length)
{
    changeSelection(mCaret.start(), length, false);
    Redraw(false);
}

} // namespace editor
