/*
 * Hides lines in a small LineManager table and checks FoldedRows in two ways: converting between
 * lines and visible rows, and opening folds until a wanted line shows. The hidden-line count is
 * cached, so a visibility change counts only after invalidate, while reveal needs no instance and
 * unfolds through the callback it is given.
 */
#include "editor/FoldedRows.h"

#include <gtest/gtest.h>

using editor::FoldedRows;
using editor::GapBuffer;
using editor::LineManager;

TEST(FoldedRows, HiddenLinesShareTheRowAboveAndRowsPastTheEndCountOn)
{
    GapBuffer text;
    text.setTextUtf8("a\nb\nc\nd\ne\nf");
    LineManager table(text, 4);
    table.setText(text.Length());
    FoldedRows rows;
    EXPECT_EQ(rows.hiddenLines(table), 0);

    // Lines 1, 2 and 5 hidden: shown are 0, 3, 4.
    for (qint64 i : {1, 2, 5})
        table.getLine(i).setVisible(false);
    EXPECT_EQ(rows.hiddenLines(table), 0);   // not asked again before invalidate
    rows.invalidate();
    EXPECT_EQ(rows.hiddenLines(table), 3);
    struct Case {
        qint64 line, row;
    } byLine[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}, {9, 2}, {-1, 0}};
    for (const Case& c : byLine)
        EXPECT_EQ(rows.rowOfLine(table, c.line), c.row) << "line " << c.line;
    // From row 3 on, the three hidden lines are added: 3 gives 6, 5 gives 8.
    struct RowCase {
        qint64 row, line;
    } byRow[] = {{0, 0}, {1, 3}, {2, 4}, {3, 6}, {5, 8}, {-2, -2}};
    for (const RowCase& c : byRow)
        EXPECT_EQ(rows.lineOfRow(table, c.row), c.line) << "row " << c.row;
}

TEST(FoldedRows, RevealOpensTheNearestFoldsAboveUntilTheLineShows)
{
    GapBuffer text;
    text.setTextUtf8("a\nb\nc\nd\ne");
    LineManager table(text, 4);
    table.setText(text.Length());
    // Line 0 folds line 1, line 2 folds line 3.
    for (qint64 fold : {0, 2}) {
        table.getLine(fold).setFolded(true);
        table.getLine(fold + 1).setVisible(false);
    }
    std::vector<qint64> opened;
    // Records each opened fold, so the order can be checked too.
    const auto toggle = [&](qint64 fold) {
        opened.push_back(fold);
        table.getLine(fold).setFolded(false);
        table.getLine(fold + 1).setVisible(true);
    };
    FoldedRows::reveal(table, 3, toggle);   // the nearest fold shows it: the one above stays
    EXPECT_EQ(opened, std::vector<qint64>({2}));
    EXPECT_TRUE(table.getLine(0).folded());
    FoldedRows::reveal(table, 3, toggle);   // shown: nothing
    FoldedRows::reveal(table, 4, toggle);
    FoldedRows::reveal(table, 42, toggle);  // no such line
    EXPECT_EQ(opened, std::vector<qint64>({2}));
    FoldedRows::reveal(table, 1, toggle);
    EXPECT_EQ(opened, std::vector<qint64>({2, 0}));
    EXPECT_TRUE(table.getLine(1).visible());
}
