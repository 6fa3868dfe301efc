// Rows of a printed line, with no graphics.
#include "editor/PrintLayout.h"

#include <gtest/gtest.h>

#include <vector>

using editor::PrintLayout;
using Fit = PrintLayout::Fit;

TEST(PrintLayout, PiecesGoOnTheRowANewRowOrStop)
{
    struct Piece {
        // Gives the piece's width and character count, and keep as the number of characters that
        // would fit if it were cut. A keep equal to the length means it can't be cut.
        double w;
        qint64 length, keep;
        Fit expected;
    };
    struct Case {
        const char* what;
        bool wrap;
        std::vector<Piece> pieces;
        qint64 rows;
        // The width is the sum over all rows: 60 and 50 on two rows give 110. The x after a break
        // counts from the row's edge, so 10 + 50 = 60, while the first row begins at 10.5 and ends
        // at 110.
        double x, y, lineWidth;
    };
    // Rows 100 wide from x 10.5 (the row's edge: 10), 12 high from y 20.
    const Case cases[] = {
        {"pieces fill the row to its edge", true, {{40, 4, 4, Fit::Here}, {59.5, 5, 5, Fit::Here}}, 1, 110, 20, 99.5},
        {"the next piece begins a row", true, {{60, 6, 6, Fit::Here}, {50, 5, 5, Fit::Here}}, 2, 60, 32, 110},
        {"unwrapped, the line ends there", false, {{60, 6, 6, Fit::Here}, {50, 5, 5, Fit::Stop}}, 1, 70.5, 20, 60},
        {"a wider piece is cut", true, {{150, 15, 9, Fit::Cut}}, 1, 10.5, 20, 0},
        {"not measured counts as wider", true, {{-1, 15, 9, Fit::Cut}}, 1, 10.5, 20, 0},
        {"an uncuttable wider piece starts a row", true, {{30, 3, 3, Fit::Here}, {150, 1, 1, Fit::Here}}, 2, 160, 32, 180},
        {"alone on its row it stays", true, {{150, 1, 1, Fit::Here}}, 1, 160.5, 20, 150},
        {"unwrapped, after other text it ends the line", false, {{30, 3, 3, Fit::Here}, {150, 1, 1, Fit::Stop}}, 1, 40.5, 20, 30},
    };
    for (const Case& c : cases) {
        PrintLayout layout(10.5, 20, 100, c.wrap);
        for (const Piece& p : c.pieces) {
            // Counts the calls of the callback, since finding a cut means measuring text and
            // should happen only for a piece wider than a whole row.
            int asked = 0;
            const Fit fit = layout.fit(p.w, p.length, 12, [&] {
                ++asked;
                return p.keep;
            });
            EXPECT_EQ(fit, p.expected) << c.what;
            // The limit is the full row width of 100, not the space left on the row; a negative
            // width stands for an unmeasured piece.
            EXPECT_EQ(asked > 0, p.w < 0 || p.w > 100) << c.what;   // keep is asked of wider pieces only
            // Only a piece that fits here is placed. After a cut or a stop the position and width
            // stay as they were.
            if (fit == Fit::Here)
                layout.place(p.w);
        }
        EXPECT_EQ(layout.rows(), c.rows) << c.what;
        EXPECT_DOUBLE_EQ(layout.x(), c.x) << c.what;
        EXPECT_DOUBLE_EQ(layout.y(), c.y) << c.what;
        EXPECT_DOUBLE_EQ(layout.lineWidth(), c.lineWidth) << c.what;
    }
}

TEST(PrintLayout, CutPointIsTheFirstPrefixThatReachesTheWidth)
{
    // Every character 3 wide.
    const QString text(100, u'x');
    // Counts the measurements, so the last check can limit how many the search makes.
    int measured = 0;
    auto measure = [&](const QString& s) {
        ++measured;
        return 3.0 * double(s.size());
    };
    auto prefix = [&](qint64 n) { return text.left(int(n)); };
    // Ten characters are exactly 30 wide and reach the limit; for 31 an eleventh is needed.
    EXPECT_EQ(PrintLayout::cutPoint(measure, prefix, 100, 30), 10);
    EXPECT_EQ(PrintLayout::cutPoint(measure, prefix, 100, 31), 11);
    EXPECT_EQ(PrintLayout::cutPoint(measure, prefix, 100, 300), 100);
    EXPECT_EQ(PrintLayout::cutPoint(measure, prefix, 100, 301), -1);   // narrower as a whole
    EXPECT_EQ(PrintLayout::cutPoint(measure, prefix, 5, 1), 1);
    // Starts the count again, leaving out the calls above. The answer lies at 67 characters, so
    // trying one after another would take 67 measurements.
    measured = 0;
    PrintLayout::cutPoint(measure, prefix, 100, 200);
    EXPECT_LE(measured, 12);   // doubling, then halving
}
