// Indentation: the undo step, repaint and colouring around the indentation part, and when
// the kept-indented queue is worked off (before a paint, between events, on a helper thread).
#include "editor/ZideruVodeVidaz.h"
#include "editor/ZideruVodeVidazFollowers.h"

#include <QTimer>

namespace editor {

// Surrounds the indentation part, mIndent, with what the control has to add. IndentLines and
// ReindentText lock the lines, make sure an undo id is open, hold repaints during the edits and
// recolour if something changed; the edits themselves come back through
// IndentFollower::replaceText. If colouring ends while lines are still queued for indenting,
// highlightingDone keeps its signal back until the queue is done or the mode is switched off.
QString ZideruVodeVidaz::indentStr(qint64 count) { return Indentation::tabs(count); }

void ZideruVodeVidaz::IndentFollower::replaceText(qint64 offset, qint64 length, const QString& text)
{
    // An edit outside a command may find no open undo step; inside one, the command's id is kept.
    if (field.CurrentEventID <= 0)
        field.CurrentEventID = field.newUndoEventID();
    field.private_replace(offset, length, text, false, field.CurrentEventID, true, true);
}

void ZideruVodeVidaz::IndentLines(qint64 first, qint64 last, bool indent)
{
    LinesLock lock(lines());
    // Every edit under one id, so one undo takes the command back.
    if (CurrentEventID < 1)
        CurrentEventID = newUndoEventID();
    setIgnoreRepaint(true);
    const bool processed = mIndent.shiftLines(first, last, indent);
    setIgnoreRepaint(false);
    if (processed)
        Highlight();
}

bool ZideruVodeVidaz::private_indentline(qint64 line, bool replaceWhitespace, std::optional<QString>& state)
{
    // Called for its effect, not its result: the line table must exist before mIndent works on it.
    lines();
    return mIndent.indentLine(line, replaceWhitespace, state);
}

void ZideruVodeVidaz::ReindentText(qint64 firstLine, qint64 lastLine)
{
    LinesLock lock(lines());
    if (CurrentEventID < 1)
        CurrentEventID = newUndoEventID();
    setIgnoreRepaint(true);
    const bool changed = mIndent.reindent(firstLine, lastLine);
    setIgnoreRepaint(false);
    if (changed)
        Highlight();
}

void ZideruVodeVidaz::updateIndentation()
{
    lines();
    if (mIndent.indentQueued(std::numeric_limits<qint64>::max()))
        releaseHighlightingComplete();
}

bool ZideruVodeVidaz::indentationPending()
{
    lines();
    return mIndent.pendingNow();
}

void ZideruVodeVidaz::highlightingDone()
{
    if (indentationPending()) {
        // Only a flag, so several endings during the wait lead to one signal.
        mHighlightCompleteHeld = true;
        return;
    }
    emit HighlightingComplete();
}

void ZideruVodeVidaz::releaseHighlightingComplete()
{
    if (!mHighlightCompleteHeld)
        return;
    mHighlightCompleteHeld = false;
    // Not from inside a paint: at the next turn of the events.
    QMetaObject::invokeMethod(this, &ZideruVodeVidaz::HighlightingComplete, Qt::QueuedConnection);
}

void ZideruVodeVidaz::indentBeforePaint()
{
    if (mIndent.keepEntireText) {
        lines();
        mIndent.beforePaint();
    }
}

void ZideruVodeVidaz::setIndentVisually(bool on)
{
    if (on == mIndent.visually)
        return;
    // The helper thread must have stopped before the mode it works by changes.
    mIndent.stopThread();
    mIndent.visually = on;
    mGeometry.markLongestStale();
    ReindentText();
    mRefresh(ViewRefresh::AllLines);
}

void ZideruVodeVidaz::setKeepEntireTextIndented(bool on)
{
    if (on == mIndent.keepEntireText)
        return;
    mIndent.stopThread();
    mIndent.keepEntireText = on;
    if (!on) {
        // With the mode off the queue will not be finished, so the resume point is dropped and a
        // held signal let go.
        mIndent.forgetResume();
        releaseHighlightingComplete();
    }
    ReindentText();
}

void ZideruVodeVidaz::autoIndentCaretLine(bool afterReturn)
{
    if (AutoIndentNewLines && mIndent.autoIndentLine(mCaret.caretLine(), afterReturn))
        InvalidateLine(mCaret.caretLine());
}

void ZideruVodeVidaz::indentSelection(bool indent)
{
    startUndoEvent(true);
    IndentLines(LineNumAtCharPos(mCaret.start()), LineNumAtCharPos(mCaret.start() + mCaret.length()), indent);
    Redraw(false);
}


qint64 ZideruVodeVidaz::IndentFollower::lastLineOnScreen()
{
    // Two spare rows cover partly visible ones: height 100 with rows of 16 gives 6 + 2 = 8. The
    // lower bound of 1.0 avoids dividing by zero.
    const qint64 rows = qint64(double(field.height()) / std::max(1.0, field.TextHeight())) + 2;
    return field.lineOfRow(field.mGeometry.topRow() + rows);
}

void ZideruVodeVidaz::IndentFollower::sliceLater()
{
    // Runs after pending events, so input gets its turn between slices; with the control as
    // context, Qt drops the call if the control is destroyed first.
    QTimer::singleShot(0, &field, [this] { field.mIndent.continueSlices(); });
}

void ZideruVodeVidaz::IndentFollower::threadFinished()
{
    emit field.indentThreadEnded(QPrivateSignal());
}

} // namespace editor
