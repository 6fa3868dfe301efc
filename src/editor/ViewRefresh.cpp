/*
 * Drives the view through its View interface: a mask of steps becomes single calls, and two longer
 * sequences handle the first showing and the loading of a text. The view keeps the measures, holds
 * and settings; what is decided here is the order of the calls and, after a load, the folding. The
 * opening sequence reuses the mask form, while loading makes its calls directly under a lock and a
 * hold.
 */
#include "ViewRefresh.h"

#include "LineManager.h"
#include "OnExit.h"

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

void ViewRefresh::load(const std::function<void(GapBuffer&)>& fill, qint64 foldingLimit)
{
    mView.stopColouring();
    const std::unique_ptr<LinesLock> lock = mView.lockLines();
    mView.holdLoading(true);
    auto release = [this] { mView.holdLoading(false); };
    // Ends the hold if a later call throws. On the normal way it is disarmed and release() is
    // called by hand, so the hold is over before the redraw.
    OnExit<decltype(release)> onFailure{release};
    mView.clearCaret();
    mView.fill(fill);
    const Folding folding = foldingAfterLoad(mView.foldingOn(), mView.foldingRemembered(), mView.lineCount(), foldingLimit);
    mView.rememberFolding(folding.remembered);
    if (folding.set)
        mView.setFolding(*folding.set);
    mView.rowsChanged();
    mView.dropGutterWidth();
    mView.dropLongestLine();
    mView.textReplaced();
    mView.invalidateAll();
    onFailure.armed = false;
    release();
    mView.redraw();
}

ViewRefresh::Folding ViewRefresh::foldingAfterLoad(bool on, bool remembered, qint64 lineCount, qint64 limit)
{
    // With a limit of 1000, loading 1500 lines while folding is on gives {false, true}; 200 lines
    // loaded next give {true, true}.
    if (lineCount > limit)
        return {false, remembered || on};
    if (remembered)
        return {true, true};
    return {std::nullopt, false};
}

} // namespace editor
