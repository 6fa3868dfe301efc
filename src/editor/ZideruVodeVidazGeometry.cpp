// The editor control's fonts, rows over folds, measuring, hit testing and scrolling.
#include "ZideruVodeVidaz.h"
#include "ZideruVodeVidazFollowers.h"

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

// textFont, measureText and TextHeight all come through here, so the font drawn with, its widths
// and the row height belong to the same name and size.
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
    // 0 means not measured yet. The font's height is cut to whole pixels, so 17.6 is stored as 17,
    // and rowHeight() derives the result from that.
    if (mGeometry.textHeight() == 0)
        mGeometry.setTextHeight(qint64(fontStyle(false, false, false).metrics.height()));
    return mGeometry.rowHeight();
}

// The fold icon's width plus 2 pixels: an icon 9 wide gives 11. Without folding the column takes
// no room.
qint64 ZideruVodeVidaz::FoldingOffset() { return mEnablelinefoldings ? BlockStartImage().width() + 2 : 0; }

qint64 ZideruVodeVidaz::LineNumOffset()
{
    if (!mDisplayLineNumbers)
        return 0;
    // A stored width is used until something sets it back to 0; a growing line count alone does
    // not change it.
    if (mGeometry.gutterWidth() != 0)
        return mGeometry.gutterWidth();
    QFont f = lineNumbersFont();
    // Bold digits are usually the wider ones, so measuring them leaves room for both weights.
    f.setBold(true);
    // Sized for the line count, the longest number to show. For 1234 lines with bold digits 7
    // wide: 28 + 10 = 38, and with a fold column of 11 the gutter is 49.
    mGeometry.setGutterWidth(qint64(QFontMetricsF(f).horizontalAdvance(QString::number(lines().Count())) + 10) + FoldingOffset());
    return mGeometry.gutterWidth();
}

qint64 ZideruVodeVidaz::MaxVisibleLines()
{
    // Height and font metrics may only be read on the widget's own thread. A call from another
    // thread gets the count stored by the last call on that one.
    if (QThread::currentThread() == thread())
        mGeometry.setRowsOnScreen(ViewGeometry::rowsIn(height(), TextHeight(), lines().Count()));
    return mGeometry.rowsOnScreen();
}

// ---- rows ------------------------------------------------------------------------------------

qint64 ZideruVodeVidaz::rowOfLine(qint64 line) { return mEnablelinefoldings ? mRows.rowOfLine(lines(), line) : line; }

// The reverse of rowOfLine. With folding off no line is hidden, so row and line are the same
// number.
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
    // Nothing was marked on this line, so no repaint is needed.
    if (!mBookmarkTable.erase(line))
        return;
    InvalidateLine(line);
    Redraw(false);
}

void ZideruVodeVidaz::ClearBookmarks()
{
    mBookmarkTable.clear();
    // The emptied table no longer tells which lines had a mark, so all of them are repainted.
    mRefresh(ViewRefresh::AllLines);
}

void ZideruVodeVidaz::ToggleLineFold(qint64 line)
{
    if (!mEnablelinefoldings)
        return;
    LinesLock lock(lines());
    // Stays -1 unless the toggle names a new place for the caret. Offset 0 is a valid place, hence
    // the test for >= 0 below.
    qint64 caretTo = -1;
    // When the toggle reports no change, redrawing this one line is enough; otherwise the rows
    // below have moved and the whole view is refreshed.
    if (!mRows.toggle(lines(), line, mCaret.caret(), caretTo))
        return InvalidateLine(line);
    if (caretTo >= 0)
        changeSelection(caretTo, 0, false);
    mRefresh(ViewRefresh::AllLines);
}

void ZideruVodeVidaz::FoldAllLines()
{
    if (!mEnablelinefoldings)
        return;
    // Held over the refresh too, so rows are recounted against the same fold state that was just
    // set.
    LinesLock lock(lines());
    lines().foldAll();
    mRefresh(ViewRefresh::Rows | ViewRefresh::AllLines);
}

void ZideruVodeVidaz::UnfoldAllLines()
{
    if (!mEnablelinefoldings)
        return;
    LinesLock lock(lines());
    lines().unfoldAll();
    mRefresh(ViewRefresh::Rows);
}

// ---- measuring and coordinates ---------------------------------------------------------------

QString ZideruVodeVidaz::segmentText(const TextLine& line, const TextSegment& segment)
{
    return ViewGeometry::segmentText(line, segment, mDisplayInvisibleCharacters, [this](qint64 offset, qint64 length) { return Text(offset, length); });
}

// Bundles what ViewGeometry needs to measure a line without knowing the control. The callbacks
// capture this, so the bundle must not outlive the control; it is built anew for each measurement
// and so carries the current font.
ViewGeometry::LineMeasures ZideruVodeVidaz::lineMeasures()
{
    ViewGeometry::LineMeasures m;
    m.measureText = [this](const QString& s, bool bold, bool italic, bool underline) { return measureText(s, bold, italic, underline); };
    m.segmentText = [this](const TextLine& line, const TextSegment& segment) { return segmentText(line, segment); };
    m.text = [this](qint64 offset, qint64 length) { return Text(offset, length); };
    m.shownChar = [this](const TextLine& line, qint64 index) { return line.CharToDisplayAt(TextStorage(), index, mDisplayInvisibleCharacters); };
    m.fontName = mTextFont;
    m.fontSize = mFontSize;
    return m;
}

// Width of the line's first chars characters, without visual indent; -1 asks for the whole line.
// It takes no lock itself, while XposForOffset holds one around it.
float ZideruVodeVidaz::TextWidth(const TextLine& line, qint64 chars)
{
    if (chars == 0)
        return 0;
    ensureWords(line);
    return ViewGeometry::textWidth(line, chars, lineMeasures());
}

// Turns an x within the text area, gutter and scrolling already taken off, into a document offset.
// The visual indent is passed along because it is drawn but has no characters in the text.
qint64 ZideruVodeVidaz::offsetForXPos(const TextLine& line, qint64 x)
{
    LinesLock lock(lines());
    ensureWords(line);
    return ViewGeometry::offsetAtX(line, x, mIndent.visually ? line.VisualIndent(true) : 0, Dragging, lineMeasures());
}

float ZideruVodeVidaz::XposForOffset(const TextLine& line, qint64 offset)
{
    LinesLock lock(lines());
    // Offsets are document-wide: 120 in a line starting at 100 measures its first 20 characters.
    // An offset before the line, such as -1, measures all of it.
    const qint64 local = offset - line.Offset();
    const float w = local < 0 ? TextWidth(line, -1) : TextWidth(line, local);
    return w + float(mIndent.visually ? line.VisualIndent(true) : 0);
}

void ZideruVodeVidaz::XYAtCharPos(qint64 charPos, double& x, double& y)
{
    LinesLock lock(lines());
    // The overload takes the lock again, so LinesLock has to allow nesting on one thread.
    XYAtCharPos(charPos, lines().getLineNumberForOffset(charPos, 0), x, y);
}

void ZideruVodeVidaz::XYAtCharPos(qint64 charPos, qint64 lineNumber, double& x, double& y)
{
    LineManager& table = lines();
    LinesLock lock(table);
    const qint64 top = mGeometry.topOfRow(rowOfLine(lineNumber), TextHeight());
    const TextLine line = table.getLine(lineNumber);
    // x and y stay untouched for a missing line, so callers must give them a value beforehand.
    if (line.isNull())
        return;
    x = double(qint64(double(mGeometry.textLeft(LineNumOffset())) + double(XposForOffset(line, charPos))));
    // The bottom of the row, not its top: a row at 40 with height 16 gives 56.
    y = double(top) + TextHeight();
}

qint64 ZideruVodeVidaz::CharPosAtXY(qint64 x, qint64 y)
{
    LineManager& table = lines();
    LinesLock lock(table);
    // Must come before the clamp below, whose upper bound would be -1, below the lower one, which
    // std::clamp does not allow.
    if (table.Count() == 0)
        return 0;
    const qint64 row = mGeometry.rowAtY(double(y), TextHeight());
    const qint64 line = std::clamp<qint64>(lineOfRow(std::max<qint64>(row, 0)), 0, table.Count() - 1);
    return offsetForXPos(table.getLine(line), mGeometry.textXAt(double(x), LineNumOffset()));
}

// ---- scrolling -------------------------------------------------------------------------------

void ZideruVodeVidaz::setScrollPosition(qint64 row)
{
    changeScrollValues(mGeometry.scrollX(), row);
    Redraw(false);
}

void ZideruVodeVidaz::setScrollPositionX(qint64 px)
{
    changeScrollValues(px, mGeometry.topRow());
    Redraw(false);
}

void ZideruVodeVidaz::measureLongestLine()
{
    // Runs only when the stored width is outdated, and does not create the line table just to
    // measure it.
    if (!mGeometry.longestStale() || !mDocument.hasLines())
        return;
    LineManager& table = *mDocument.linesIfMade();
    LinesLock lock(table);
    if (table.Count() == 0) {
        mGeometry.setLongest(0, 0);
        return;
    }
    const TextLine longest = table.getLine(std::clamp<qint64>(table.LongestLineIdx(), 0, table.Count() - 1));
    // Offset -1 yields the full width, visual indent included.
    const float px = XposForOffset(longest, -1);
    if (mGeometry.setLongest(px, longest.Length()))
        emit MaxLineLengthChanged(px);
}

qint64 ZideruVodeVidaz::horizontalRange()
{
    // The range depends on the longest line, so that is brought up to date first.
    measureLongestLine();
    return mGeometry.horizontalRange(LineNumOffset(), width(), RightScrollMargin);
}

qint64 ZideruVodeVidaz::lastTopRow() { return ViewGeometry::lastTopRow(lines().Count(), MaxVisibleLines(), invisibleLines()); }

void ZideruVodeVidaz::changeScrollValues(qint64 horizontal, qint64 vertical)
{
    // Starting a running timer begins its interval afresh, so the caret does not blink in the
    // middle of scrolling. A stopped blinker stays stopped.
    if (caretBlinker && caretBlinker->isActive())
        caretBlinker->start();
    // Asks mScrollView for the limits and reports each changed axis to ScrollFollower::scrolled
    // before returning.
    const ViewGeometry::Scrolled scrolled = mGeometry.scroll(horizontal, vertical, *mScrollView);
    if (scrolled.moved)
        emit ScrollValuesChanged();
    if (scrolled.redraw)
        Redraw(false);
}

bool ZideruVodeVidaz::ScrollFollower::scrolled(bool horizontal, qint64 value)
{
    // A host's bar follows the new position and repaints through its signal.
    field.InvalidateAllLines();
    QScrollBar* bar = horizontal ? field.horizontalSB : field.verticalSB;
    // A changed value makes the bar emit valueChanged, which re-enters changeScrollValues through
    // setScrollPosition or setScrollPositionX while the outer call is still running.
    if (bar)
        bar->setValue(int(value));
    if (horizontal)
        emit field.HorizontalScrollValueChanged();
    else
        emit field.VerticalScrollValueChanged();
    return bar != nullptr;
}

void ZideruVodeVidaz::CalculateMaxHorizontalSB()
{
    if (!horizontalSB)
        return;
    const qint64 excess = horizontalRange();
    horizontalSB->setEnabled(excess > 0);
    // Shrinking the range can make Qt lower the bar's value, and that change scrolls the view
    // through the connected signal.
    horizontalSB->setRange(0, int(excess));
    horizontalSB->setPageStep(excess > 0 ? width() : 0);
    horizontalSB->setSingleStep(8);
}

void ZideruVodeVidaz::CalculateMaxVerticalSB()
{
    if (!verticalSB)
        return;
    // QScrollBar counts in int, so a larger row number is capped and not allowed to overflow.
    verticalSB->setRange(0, int(std::min<qint64>(lastTopRow(), std::numeric_limits<int>::max())));
    // One row less than fits, so a page step keeps a row of context: 30 visible rows step by 29.
    // The minimum is 1.
    verticalSB->setPageStep(int(std::max<qint64>(MaxVisibleLines() - 1, 1)));
}

void ZideruVodeVidaz::SetScrollbars(QScrollBar* horizontal, QScrollBar* vertical)
{
    // Without this a replaced bar would go on scrolling the view. The bars remain the host's; only
    // pointers are kept.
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

void ZideruVodeVidaz::ViewToCharPos(qint64 charPos)
{
    LinesLock lock(lines());
    ViewToCharPos(lines().getLineNumberForOffset(charPos, 0), charPos);
}

void ZideruVodeVidaz::ViewToCharPos(qint64 lineNumber, qint64 charPos)
{
    // In rows, so that lines hidden in folds do not count.
    const qint64 vertical = mGeometry.topRowShowing(rowOfLine(lineNumber), MaxVisibleLines());
    // The zeros remain if the line does not exist, and the view then aims at x 0.
    double x = 0, y = 0;
    XYAtCharPos(charPos, lineNumber, x, y);
    changeScrollValues(mGeometry.scrollXShowing(x, LineNumOffset(), width(), RightScrollMargin), vertical);
}

} // namespace editor
