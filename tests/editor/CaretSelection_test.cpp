/*
 * Checks the caret and the selection as one state: how selecting places the caret, how a range is
 * put in order and cut to the text, and where it goes after an edit. All tests but the clamping
 * one load the same nine characters in three lines and pass the line table to the calls that place
 * the caret, so that its line can be checked with its offset. Edits are only described by numbers;
 * the loaded text stays as it is.
 */
#include "editor/CaretSelection.h"
#include "editor/TextDocument.h"

#include <gtest/gtest.h>

#include <optional>

using editor::CaretSelection;
using editor::GapBuffer;
using editor::TextDocument;

namespace {

// "ab\n" 0..2, "cdef\n" 3..7, "g" 8; length 9
void loadThreeLines(TextDocument& d)
{
    d.load([](GapBuffer& s) { s.setTextUtf8("ab\ncdef\ng"); }, false, 0);
}

} // namespace

TEST(CaretSelection, SelectKeepsTheCaretInsideElseMovesItToTheStartWithItsLine)
{
    TextDocument d;
    loadThreeLines(d);
    CaretSelection c;
    c.select(4, 3, d.lines());
    EXPECT_EQ(c.caret(), 4);
    EXPECT_EQ(c.caretLine(), 1);
    EXPECT_EQ(c.anchor(), 4);
    c.placeCaret(6, d.lines());
    c.select(5, 3, d.lines());   // caret 6 is inside 5..8: stays
    EXPECT_EQ(c.caret(), 6);
    c.select(8, 1, d.lines());   // outside: to the start, line 2
    EXPECT_EQ(c.caret(), 8);
    EXPECT_EQ(c.caretLine(), 2);
    c.select(8, 0, d.lines());
    EXPECT_EQ(c.extendFrom(), 8);
}

TEST(CaretSelection, SelectToOrdersTheRangeAndReportsChanges)
{
    TextDocument d;
    loadThreeLines(d);
    CaretSelection c;
    // The second argument is where the caret goes: from 7 back to 2 the stored range is 2..7 with
    // the caret at its low end, and extendFrom answers the opposite end, 7.
    EXPECT_TRUE(c.selectTo(7, 2, d.lines()));
    EXPECT_EQ(c.start(), 2);
    EXPECT_EQ(c.length(), 5);
    EXPECT_EQ(c.caret(), 2);
    EXPECT_EQ(c.caretLine(), 0);
    EXPECT_EQ(c.extendFrom(), 7);
    EXPECT_FALSE(c.selectTo(7, 2, d.lines()));
    EXPECT_TRUE(c.selectTo(2, 7, d.lines()));   // same range, caret at the other end
    EXPECT_EQ(c.caretLine(), 1);
}

TEST(CaretSelection, ClampedTurnsNegativeLengthsRoundAndCutsToTheText)
{
    struct Case {
        qint64 start, length, total, wantStart, wantLength;
    } cases[] = {
        {2, 3, 9, 2, 3}, {5, -3, 9, 2, 3}, {-4, 2, 9, 0, 2}, {7, 10, 9, 7, 2}, {12, 1, 9, 9, 0}, {1, -5, 9, 0, 5},
    };
    // A negative length is turned round first, then the start is clamped by itself and the length
    // cut to what is left. {1, -5, 9} becomes start -4 with length 5, then start 0 with the length
    // still 5: what lay before 0 is not taken off the length.
    for (const Case& k : cases) {
        const auto [s, n] = CaretSelection::clamped(k.start, k.length, k.total);
        EXPECT_EQ(s, k.wantStart) << k.start << ' ' << k.length;
        EXPECT_EQ(n, k.wantLength) << k.start << ' ' << k.length;
    }
}

TEST(CaretSelection, AfterReplaceShiftsEdgesPastTheChangeAndNeverBeforeIt)
{
    TextDocument d;
    loadThreeLines(d);
    struct Case {
        qint64 offset, inserted, removed, wantStart, wantLength;
    } cases[] = {
        {0, 2, 0, 6, 3},   // insert before: both edges move
        {5, 2, 0, 4, 5},   // insert inside: the end moves
        {7, 2, 0, 4, 5},   // insert at the end: the end moves
        {8, 2, 0, 4, 3},   // after: nothing moves
        {0, 0, 2, 2, 3},   // removal before
        {3, 0, 3, 3, 1},   // removal over the start: the start stays at the offset
        {4, 1, 3, 4, 1},   // shorter replacement at the start
    };
    // The range is 4..7 each time. Removing 3 at offset 3 takes out 3..6, so the start falls back
    // to 3, the end goes from 7 to 4, and a length of 1 is left.
    for (const Case& k : cases) {
        CaretSelection c;
        c.select(4, 3, d.lines());
        const auto [s, n] = c.afterReplace(k.offset, k.inserted, k.removed);
        EXPECT_EQ(s, k.wantStart) << k.offset;
        EXPECT_EQ(n, k.wantLength) << k.offset;
    }
}

TEST(CaretSelection, AfterAChangeTheSelectionFollowsTheKindOfChange)
{
    TextDocument d;
    loadThreeLines(d);
    struct Case {
        const char* what;
        editor::TextChange change;
        // The text's length as handed to afterChange; a caret beyond it is pulled back to it, as
        // from 7 to 5 in the third case.
        qint64 total;
        // No value means that the selection can stay as it is.
        std::optional<std::pair<qint64, qint64>> want;
    };
    auto removal = [](qint64 removed, bool moveCaret) {
        editor::TextChange c;
        c.removal = true;
        c.removedLength = removed;
        c.moveCaret = moveCaret;
        return c;
    };
    auto replacement = [](qint64 offset, qint64 removed, const char* inserted, bool keep) {
        editor::TextChange c;
        c.offset = offset;
        c.removedLength = removed;
        // Lengths count characters of the QString, not bytes: the three UTF-8 bytes typed at
        // offset 1 are two characters, so the caret ends at 3.
        c.inserted = QString::fromUtf8(inserted);
        c.keepSelection = keep;
        return c;
    };
    using Range = std::pair<qint64, qint64>;
    const Case cases[] = {
        {"a Backspace moves back from the start", removal(2, true), 9, Range{2, 0}},
        {"a removal leaves a caret inside the text alone", removal(2, false), 9, std::nullopt},
        {"a removal that cuts the text under the caret", removal(4, false), 5, Range{5, 0}},
        {"typing puts the caret after the characters typed", replacement(1, 0, "x\xC3\xA9", false), 11, Range{3, 0}},
        {"a kept selection under a change of the same length", replacement(0, 2, "xy", true), 9, std::nullopt},
        {"a kept selection after a longer text before it", replacement(0, 0, "xy", true), 11, Range{6, 3}},
    };
    for (const Case& k : cases) {
        CaretSelection c;
        c.select(4, 3, d.lines());   // the caret at 4
        c.placeCaret(7, d.lines());
        EXPECT_EQ(c.afterChange(k.change, k.total), k.want) << k.what;
    }
}

TEST(CaretSelection, KeptColumnFollowsTheCaretUntilAVerticalMoveEnds)
{
    TextDocument d;
    loadThreeLines(d);
    CaretSelection c;
    c.placeCaret(5, d.lines());
    // A negative column means that none is kept, and columnOffset then answers the caret's own
    // offset.
    c.keepColumn(-1);
    EXPECT_EQ(c.columnOffset(), 5);
    c.keepColumn(1);
    EXPECT_EQ(c.keptColumnOffset(), 1);
    EXPECT_TRUE(c.movedSinceVerticalMove());
    c.beginVerticalMove();
    EXPECT_TRUE(c.inVerticalMove());
    // From here the caret counts as unmoved until something other than a vertical move places it.
    c.endVerticalMove();
    EXPECT_FALSE(c.inVerticalMove());
    EXPECT_FALSE(c.movedSinceVerticalMove());
    c.select(0, 0, d.lines());   // placed by other means
    EXPECT_TRUE(c.movedSinceVerticalMove());
}
