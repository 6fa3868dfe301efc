#include "editor/CaretSteps.h"

#include <gtest/gtest.h>

namespace CaretSteps = editor::CaretSteps;
using editor::GapBuffer;
using editor::TextDocument;

TEST(CaretSteps, CharacterAndWordStepsKeepCrLfWholeAndStayInTheText)
{
    TextDocument d;
    d.load([](GapBuffer& s) { s.setTextUtf8("ab\r\n\xC3\xA9t\xC3\xA9 x_1, y"); }, false, 0);
    // a0 b1 CR2 LF3 é4 t5 é6 ' '7 x8 _9 1(10) ,(11) ' '(12) y(13); length 14
    struct Case {
        qint64 pos, left, right, wordLeft, wordRight;
    } cases[] = {
        {0, 0, 1, 0, 2},    {2, 1, 4, 0, 3},   {4, 2, 5, 3, 7},     {7, 6, 8, 4, 11},
        {11, 10, 12, 8, 12}, {14, 13, 14, 13, 14}, {-1, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaretSteps::left(d, c.pos), c.left) << c.pos;
        if (c.pos >= 0) {
            EXPECT_EQ(CaretSteps::right(d, c.pos), c.right) << c.pos;
        }
        EXPECT_EQ(CaretSteps::wordLeft(d, c.pos), c.wordLeft) << c.pos;
        EXPECT_EQ(CaretSteps::wordRight(d, c.pos), c.wordRight) << c.pos;
    }
    EXPECT_TRUE(CaretSteps::isWordChar(QStringLiteral("\u00e9")));
    EXPECT_TRUE(CaretSteps::isWordChar(QStringLiteral("_")));
    EXPECT_FALSE(CaretSteps::isWordChar(QStringLiteral(",")));
    EXPECT_FALSE(CaretSteps::isWordChar(QStringLiteral("ab")));
}

TEST(CaretSteps, DeleteAndBackspaceTakeOneUnitOrAWordAndNothingAtTheEdges)
{
    TextDocument d;
    d.load([](GapBuffer& s) { s.setTextUtf8("ab\r\nx_1, y"); }, false, 0);
    // a0 b1 CR2 LF3 x4 _5 1(6) ,(7) ' '(8) y(9); length 10
    struct Case {
        qint64 pos;
        bool forward, byWord;
        qint64 from, to;
    } cases[] = {
        {2, true, false, 2, 4},  {4, false, false, 2, 4}, {4, true, true, 4, 7},  {7, false, true, 4, 7},
        {10, true, false, 10, 10}, {10, true, true, 10, 10}, {0, false, false, 0, 0}, {0, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        const auto [from, to] = CaretSteps::deletion(d, c.pos, c.forward, c.byWord);
        EXPECT_EQ(from, c.from) << c.pos << (c.forward ? " forward" : " back") << (c.byWord ? " by word" : "");
        EXPECT_EQ(to, c.to) << c.pos << (c.forward ? " forward" : " back") << (c.byWord ? " by word" : "");
    }
}

TEST(CaretSteps, AVerticalMoveLandsAtTheColumnOrAtTheTextsEnds)
{
    TextDocument d;
    d.load([](GapBuffer& s) { s.setTextUtf8("ab\r\ncd\r\nefg\r\n"); }, false, 0);
    // Lines 0 "ab" at 0, 1 "cd" at 4, 2 "efg" at 8, 3 "" at 13. Row r shows line 2r (line 1
    // hidden in a fold); the column answers the line's offset + 1.
    const auto lineOfRow = [](qint64 row) { return 2 * row; };
    const auto atColumn = [](const editor::TextLine& line) { return line.Offset() + 1; };
    struct Case {
        qint64 row, lastRow, want;
    } cases[] = {
        {0, 1, 1},   // line 0
        {1, 1, 9},   // line 2, past the fold
        {2, 1, 11},  // past the last row: the end of line 2's text, its CR LF left out
        {-1, 1, 0},  // before the first row: the text's start
        {5, 9, 14},  // a row past the table: the column on its last line
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaretSteps::vertical(d.lines(), c.row, c.lastRow, lineOfRow, atColumn), c.want) << "row " << c.row;
}
