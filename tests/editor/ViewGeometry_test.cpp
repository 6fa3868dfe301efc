/*
 * Checks the arithmetic between rows, pixels and scroll position: limits, mapping in both
 * directions, following a place, line widths and the longest line. Most tests set up a bare
 * geometry object and need no view. Line measuring is fed with functions that give each character
 * a fixed width, and combined scrolling runs against a small recording view that shows which
 * limits were asked for and in what order.
 */
#include "editor/TextDocument.h"
#include "editor/ViewGeometry.h"

#include <gtest/gtest.h>

using editor::ViewGeometry;

TEST(ViewGeometry, ScrollingStaysWithinItsLimitsAndTellsWhetherItMoved)
{
    ViewGeometry g;
    // The rows share one geometry, so each starts where the one before left it: the second 5 does
    // not move. A negative limit counts as 0, and as the top row is 0 by then, the last one does
    // not move either.
    struct Case {
        qint64 to, limit, expected;
        bool moved;
    } rows[] = {{5, 10, 5, true}, {5, 10, 5, false}, {50, 10, 10, true}, {-3, 10, 0, true}, {7, -4, 0, false}};
    for (const Case& c : rows) {
        EXPECT_EQ(g.scrollToRow(c.to, c.limit), c.moved) << "row " << c.to << " limit " << c.limit;
        EXPECT_EQ(g.topRow(), c.expected) << "row " << c.to << " limit " << c.limit;
    }
    EXPECT_TRUE(g.scrollToX(900, 300));
    EXPECT_EQ(g.scrollX(), 300);
    EXPECT_TRUE(g.scrollToX(-1, 300));
    EXPECT_EQ(g.scrollX(), 0);

    // Limits: a text shorter than the view has none; hidden lines shorten the vertical one.
    EXPECT_EQ(ViewGeometry::rowsIn(100, 16, 1000), 6);
    // 100 / 16 is 6.25, of which 6 whole rows count; a text of 3 lines caps that to 3.
    EXPECT_EQ(ViewGeometry::rowsIn(100, 16, 3), 3);
    EXPECT_EQ(ViewGeometry::lastTopRow(100, 6, 0), 94);
    EXPECT_EQ(ViewGeometry::lastTopRow(100, 6, 10), 84);
    EXPECT_EQ(ViewGeometry::lastTopRow(3, 3, 0), 0);
    // No longest line has been set yet, so there is nothing to scroll to.
    EXPECT_EQ(g.horizontalRange(30, 400, 150), 0);
    EXPECT_TRUE(g.setLongest(500.5f, 80));
    // The answer tells whether the width changed. The new length of 81 is stored all the same.
    EXPECT_FALSE(g.setLongest(500.5f, 81));
    EXPECT_FALSE(g.longestStale());
    EXPECT_EQ(g.longestLength(), 81);
    // The fraction is dropped: 500 + 30 + 150 - 400 = 280.
    EXPECT_EQ(g.horizontalRange(30, 400, 150), 500 + 30 + 150 - 400);
}

TEST(ViewGeometry, RowsAndPixelsMapBothWaysUnderTheScrollPosition)
{
    ViewGeometry g;
    g.setTextHeight(15);
    g.setLeftMargin(4);
    // A row is one pixel higher than the text: 15 + 1.
    ASSERT_EQ(g.rowHeight(), 16.0);
    g.scrollToRow(10, 100);
    g.scrollToX(25, 100);
    struct Case {
        // Rows are rounded down, not towards zero: -0.5 / 16 lies just below 0 and gives 10 - 1 =
        // 9, while 47.5 / 16 = 2.97 gives 10 + 2 = 12.
        double y;
        qint64 row;
    } cases[] = {{0, 10}, {15.9, 10}, {16, 11}, {47.5, 12}, {-0.5, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(g.rowAtY(c.y, g.rowHeight()), c.row) << "y " << c.y;
    EXPECT_EQ(g.topOfRow(10, 16), 0);
    EXPECT_EQ(g.topOfRow(13, 16), 48);
    EXPECT_EQ(g.topOfRow(8, 16.5), -33);
    // The text's left edge: gutter and margin, less the horizontal scroll; text x is its inverse.
    EXPECT_EQ(g.textLeft(40), 40 + 4 - 25);
    for (qint64 textX : {0, 7, 300})
        EXPECT_EQ(g.textXAt(double(g.textLeft(40) + textX), 40), textX);
}

TEST(ViewGeometry, FollowingAPlaceMovesTheViewAsLittleAsPossible)
{
    ViewGeometry g;
    g.scrollToRow(20, 1000);
    struct Case {
        qint64 row, rowsOnScreen, top;
    } cases[] = {
        {5, 10, 5},     // above: to the top
        {20, 10, 20},   // on screen
        {29, 10, 20},   // last row on screen
        {30, 10, 21},   // one below: one row on
        {80, 10, 71},
        {80, 1, 20},    // a view of one row (or none) never follows downwards
        {80, 0, 20},
    };
    // The call answers with a top row but does not scroll, so each case starts from row 20. For
    // row 80 with 10 rows on screen that is 80 - 10 + 1 = 71.
    for (const Case& c : cases)
        EXPECT_EQ(g.topRowShowing(c.row, c.rowsOnScreen), c.top) << "row " << c.row << " rows " << c.rowsOnScreen;

    g.scrollToX(100, 1000);
    // Gutter 40, view 400 wide, right scroll margin 150: inside stays, outside goes to the margin's edge.
    EXPECT_EQ(g.scrollXShowing(40, 40, 400, 150), 100);
    EXPECT_EQ(g.scrollXShowing(399, 40, 400, 150), 100);
    EXPECT_EQ(g.scrollXShowing(400, 40, 400, 150), 100 + 400 - 250);
    // Gives -111: the result is not cut to the scroll limits here, which scrollToX does.
    EXPECT_EQ(g.scrollXShowing(39, 40, 400, 150), 100 + 39 - 250);
}

// A line measured segment by segment, with no view: every character `advance` pixels wide.
TEST(ViewGeometry, LineWidthsAndTheOffsetNearestToX)
{
    editor::TextDocument doc;
    doc.load([](editor::GapBuffer& s) { s.setTextUtf8("ab cd"); }, false, 0);
    editor::TextLine line = doc.lines().getLine(0);
    line.ParseLine(doc.storage(), 0);
    // Captured by reference below, so the test can change the character width and reset the
    // counter after the functions are set up.
    double advance = 8;
    int measured = 0;
    ViewGeometry::LineMeasures m;
    m.measureText = [&](const QString& s, bool, bool, bool) {
        ++measured;
        return advance * double(s.size());
    };
    m.text = [&](qint64 offset, qint64 length) { return doc.text(offset, length); };
    // Segment offsets count from the line start, hence the added line offset. The function also
    // refers to m itself, so m must outlive its use.
    m.segmentText = [&](const editor::TextLine& l, const editor::TextSegment& seg) { return m.text(l.Offset() + seg.Offset(), seg.Length()); };
    m.shownChar = [&](const editor::TextLine& l, qint64 i) { return m.text(l.Offset() + i, 1); };
    m.fontName = QStringLiteral("A");
    m.fontSize = 12;

    EXPECT_EQ(ViewGeometry::textWidth(line, 0, m), 0);
    EXPECT_EQ(ViewGeometry::textWidth(line, 1, m), 8);
    EXPECT_EQ(ViewGeometry::textWidth(line, 4, m), 32);
    // A count of -1 measures the whole line: 5 characters of 8 pixels.
    EXPECT_EQ(ViewGeometry::textWidth(line, -1, m), 40);
    struct Case {
        // The indent is taken off first, then the nearest character edge wins: 20 / 8 = 2.5 goes
        // to 3, and (21 - 16) / 8 = 0.625 goes to 1. An x before the text gives 0, one behind it
        // the line's length 5.
        qint64 x, indent, expected;
    } cases[] = {{0, 0, 0}, {3, 0, 0}, {5, 0, 1}, {19, 0, 2}, {20, 0, 3}, {-7, 0, 0}, {100, 0, 5}, {19, 16, 0}, {21, 16, 1}, {10, 16, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ViewGeometry::offsetAtX(line, c.x, c.indent, false, m), c.expected) << c.x << " indent " << c.indent;   // a tie goes right

    // Widths kept from the font: measured again only in another one.
    measured = 0;
    EXPECT_EQ(ViewGeometry::textWidth(line, -1, m), 40);
    EXPECT_EQ(measured, 0);
    advance = 10;
    // The new name is what makes the kept widths invalid; the advance was changed with it so that
    // a fresh measurement shows up as 50 instead of 40.
    m.fontName = QStringLiteral("B");
    EXPECT_EQ(ViewGeometry::textWidth(line, -1, m), 50);
    EXPECT_EQ(ViewGeometry::offsetAtX(line, 26, 0, false, m), 3);
}

TEST(ViewGeometry, AScrollMovesXThenTheRowAndAsksOnlyForTheLimitsOfAnAxisThatMoves)
{
    // Records what the view is asked and told; it repaints only the vertical axis itself.
    struct View : ViewGeometry::ScrollView {
        std::vector<std::string> heard;
        qint64 horizontalRange() override { return heard.push_back("x range"), 100; }
        qint64 lastTopRow() override { return heard.push_back("row limit"), 50; }
        bool scrolled(bool horizontal, qint64 value) override
        {
            heard.push_back((horizontal ? "x " : "row ") + std::to_string(value));
            // True means the view has repainted the move itself. A horizontal move answers false,
            // so the caller is told to redraw.
            return !horizontal;
        }
    };
    struct Case {
        const char* what;
        // In the last case -3 differs from row 0, so the limit is asked; cut back to 0 nothing has
        // moved, and the view hears no scroll.
        qint64 fromRow, x, row;
        std::vector<std::string> heard;
        bool moved, redraw;
    };
    // From x 10.
    const Case cases[] = {
        {"both axes, cut to their limits", 5, 500, 70, {"x range", "x 100", "row limit", "row 50"}, true, true},
        {"the row alone: its own repaint", 5, 10, 20, {"row limit", "row 20"}, true, false},
        {"nothing differs: no limit asked", 5, 10, 5, {}, false, false},
        {"cut to where it is already", 0, 10, -3, {"row limit"}, false, false},
    };
    for (const Case& c : cases) {
        ViewGeometry g;
        g.scrollToX(10, 100);
        g.scrollToRow(c.fromRow, 50);
        View view;
        const ViewGeometry::Scrolled s = g.scroll(c.x, c.row, view);
        EXPECT_EQ(view.heard, c.heard) << c.what;
        EXPECT_EQ(s.moved, c.moved) << c.what;
        EXPECT_EQ(s.redraw, c.redraw) << c.what;
    }
}

TEST(ViewGeometry, TheLongestLineIsMeasuredAgainOnlyWhenItsLengthMovesByTwoOrMore)
{
    struct Case {
        qint64 length;
        bool stale;
    } cases[] = {{40, false}, {41, false}, {39, false}, {42, true}, {38, true}, {0, true}};
    for (const Case& c : cases) {
        // A new geometry for each length, so a stale mark cannot carry over into the next case.
        ViewGeometry g;
        g.setLongest(300, 40);
        g.longestLineChanged(c.length);
        EXPECT_EQ(g.longestStale(), c.stale) << c.length;
    }
}
