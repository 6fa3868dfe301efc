// Where a view's rows and pixels are: the scroll position (a top row and a pixel offset), the
// limits scrolling stays within, the row height, the gutter width and the lines the last paint
// visited. Rows are lines not hidden in folds; x counts pixels from the view's left edge, text x
// from the left edge of the text (no gutter, margin or scroll). No widget: the view hands in its
// size and its measurements.
#pragma once

#include "DataRange.h"
#include "TextLine.h"
#include "TextSegment.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace editor {

class ViewGeometry {
public:
    // ---- measuring a line ----
    // What measuring a line's text asks of the view. The line's segments are made already.
    struct LineMeasures {
        std::function<double(const QString& s, bool bold, bool italic, bool underline)> measureText;
        std::function<QString(const TextLine& line, const TextSegment& segment)> segmentText;
        std::function<QString(qint64 offset, qint64 length)> text;
        // The character shown for a line's index (a mark for blanks shown as visible).
        std::function<QString(const TextLine& line, qint64 index)> shownChar;
        QString fontName;   // segments measured in another font are measured again
        qint64 fontSize = 0;
    };
    // Width of the first chars characters of line (below 0: all), segment by segment; widths
    // measured in the font are kept in the segments.
    static float textWidth(const TextLine& line, qint64 chars, const LineMeasures& m);
    // The offset in the text nearest to text x on line (indent: the line's drawn indent): over a
    // placeholder its middle or, while dragging, the end in x's half; never past the content.
    static qint64 offsetAtX(const TextLine& line, qint64 x, qint64 indent, bool dragging, const LineMeasures& m);
    // The text a segment is measured as: a blank for a space (and for a line end shown), the
    // line's tab string, a placeholder's text with two blanks each side; text reads the view's.
    static QString segmentText(const TextLine& line, const TextSegment& segment, bool invisibleShown,
                               const std::function<QString(qint64 offset, qint64 length)>& text);

    // ---- scroll position ----
    qint64 topRow() const { return mTopRow; }
    qint64 scrollX() const { return mScrollX; }
    // Moves to row (clamped to 0..lastTop) or x (clamped to 0..widest); true when it moved.
    bool scrollToRow(qint64 row, qint64 lastTop);
    bool scrollToX(qint64 x, qint64 widest);
    // Moves to x, then to row, each only when it differs, within the limits the view gives
    // (asked only for an axis that is to move); the view hears each axis that moved.
    class ScrollView {
    public:
        virtual ~ScrollView() = default;
        virtual qint64 horizontalRange() = 0;
        virtual qint64 lastTopRow() = 0;
        // An axis moved to value; false when nothing of the view's repaints it.
        virtual bool scrolled(bool horizontal, qint64 value) = 0;
    };
    struct Scrolled {
        bool moved = false;
        bool redraw = false;   // an axis moved that the view does not repaint itself
    };
    Scrolled scroll(qint64 x, qint64 row, ScrollView& view);

    // ---- limits ----
    // Whole rows of rowHeight in viewHeight, at most lineCount.
    static qint64 rowsIn(double viewHeight, double rowHeight, qint64 lineCount);
    // The last top row that still fills the view: never below 0.
    static qint64 lastTopRow(qint64 lineCount, qint64 rowsOnScreen, qint64 hiddenLines);
    // The horizontal scroll range: the widest line, the gutter and the right scroll margin past
    // the view's width; never below 0.
    qint64 horizontalRange(qint64 gutter, qint64 viewWidth, qint64 rightScrollMargin) const;
    // The view's rows as last counted (for other threads).
    qint64 rowsOnScreen() const { return mRowsOnScreen; }
    void setRowsOnScreen(qint64 rows) { mRowsOnScreen = rows; }

    // ---- sizes ----
    // The font's line height; 0: to be measured. A row is one pixel taller.
    qint64 textHeight() const { return mTextHeight; }
    void setTextHeight(qint64 h) { mTextHeight = h; }
    double rowHeight() const { return double(mTextHeight + 1); }
    // The gutter's width; 0: to be measured.
    qint64 gutterWidth() const { return mGutter; }
    void setGutterWidth(qint64 w) { mGutter = w; }
    qint64 leftMargin() const { return mLeftMargin; }
    void setLeftMargin(qint64 px) { mLeftMargin = px; }

    // ---- rows and pixels ----
    // The row under y (pixels from the view's top), rows of rowHeight pixels.
    qint64 rowAtY(double y, double rowHeight) const;
    // The top of row in pixels from the view's top (truncated to whole pixels).
    qint64 topOfRow(qint64 row, double rowHeight) const;
    // View x of text x 0, and the text x of view x, for a gutter of gutter pixels.
    qint64 textLeft(qint64 gutter) const { return gutter + mLeftMargin - mScrollX; }
    qint64 textXAt(double x, qint64 gutter) const;

    // ---- following a place ----
    // The top row that brings row on screen, moving as little as possible.
    qint64 topRowShowing(qint64 row, qint64 rowsOnScreen) const;
    // The scroll x that brings view x on screen: a place left of the text area or past the
    // view's width scrolls it to the right scroll margin's edge; otherwise the scroll stays.
    qint64 scrollXShowing(double x, qint64 gutter, qint64 viewWidth, qint64 rightScrollMargin) const;

    // ---- the widest line (for the horizontal range) ----
    bool longestStale() const { return mLongestStale; }
    void markLongestStale() { mLongestStale = true; }
    float longestPixels() const { return mLongestPixels; }
    qint64 longestLength() const { return mLongestLength; }
    // The longest line now has length characters: one more or fewer is not measured again.
    void longestLineChanged(qint64 length);
    // A new measurement; true when the width changed.
    bool setLongest(float pixels, qint64 length);

    // ---- the last paint ----
    // Its first line and count, hidden lines included.
    DataRange visibleLines() const { return mVisible; }
    void setVisibleLines(const DataRange& lines) { mVisible = lines; }
    // Whether line lies in that range, or one past it (the caret's row may be half shown).
    bool nearVisible(qint64 line, qint64 topLine) const { return topLine <= line && line <= topLine + mVisible.Length(); }

private:
    qint64 mTopRow = 0;
    qint64 mScrollX = 0;
    qint64 mRowsOnScreen = 0;
    qint64 mTextHeight = 0;
    qint64 mGutter = 0;
    qint64 mLeftMargin = 0;
    float mLongestPixels = 0;
    qint64 mLongestLength = 0;
    bool mLongestStale = true;
    DataRange mVisible;
};

} // namespace editor
