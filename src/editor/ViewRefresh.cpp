#include "ViewRefresh.h"

namespace editor {

void ViewRefresh::operator()(unsigned steps)
{
    if (steps & GutterWidth)
        mView.dropGutterWidth();
    if (steps & LongestLine)
        mView.dropLongestLine();
    if (steps & RowHeight)
        mView.dropRowHeight();
    if (steps & DesiredColumn)
        mView.forgetDesiredColumn();
    if (steps & Rows)
        mView.rowsChanged();
    if (steps & HorizontalRange)
        mView.horizontalRange();
    if (steps & VerticalRange)
        mView.verticalRange();
    if (steps & AllLines)
        mView.invalidateAll();
    mView.redraw();
}

void ViewRefresh::open()
{
    mView.holdRepaint(true);
    mView.announceOpening();
    mView.fillInFont(QStringLiteral("System"), 12);
    mView.prepareWidget();
    // The redraw at the end of the steps waits for the hold.
    (*this)(RowHeight | HorizontalRange | VerticalRange);
    mView.startCaret();
    mView.holdRepaint(false);
    mView.fillInSelectionColour();
}

ViewRefresh::Folding ViewRefresh::foldingAfterLoad(bool on, bool remembered, qint64 lineCount, qint64 limit)
{
    if (lineCount > limit)
        return {false, remembered || on};
    if (remembered)
        return {true, true};
    return {std::nullopt, false};
}

} // namespace editor
