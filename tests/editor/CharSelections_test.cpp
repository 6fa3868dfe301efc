// Coloured character ranges and the manager that keeps them free of overlaps.
#include "editor/CharSelectionManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace editor;

namespace {

constexpr Color R = 0xFF0000, B = 0x0000FF;

// Takes the exclusive end offset, where CharSelection itself takes a length.
std::shared_ptr<CharSelection> range(qint64 from, qint64 to, Color c, qint64 startLine = 0, qint64 endLine = 0)
{
    return std::make_shared<CharSelection>(from, to - from, startLine, endLine, c);
}

// "R[0,3)0-1 B[3,7)" : colour, range, and the lines when they are not 0-0.
std::string listOf(const CharSelectionManager& m)
{
    std::string s;
    for (const auto& r : m.Selections()) {
        if (!s.empty())
            s += ' ';
        s += r->SelectionColor == R ? 'R' : r->SelectionColor == B ? 'B' : '?';
        s += '[' + std::to_string(r->Offset()) + ',' + std::to_string(r->EndOffset()) + ')';
        if (r->StartLine != 0 || r->EndLine != 0)
            s += std::to_string(r->StartLine) + '-' + std::to_string(r->EndLine);
    }
    return s;
}

} // namespace

// The code is seen from the first range: 0 no overlap, 1 the other covers its tail, 4 its front, 5
// the other lies inside it, 7 both are equal. 2, 3 and 6 put the first within the other, sharing
// neither end, the end or the start. A shared edge matters: [0,9) against [0,4) is 4, not 5, as
// nothing is left in front. An empty range at the other's end counts as apart, one at its start
// does not.
TEST(CharSelections, RelationCodesOfTwoRanges)
{
    struct Case {
        qint64 s0, s1, o0, o1, code;
    } cases[] = {
        {0, 5, 5, 9, 0}, {5, 9, 0, 5, 0}, {0, 6, 5, 9, 1}, {5, 9, 0, 6, 4}, {2, 4, 0, 9, 2}, {0, 9, 2, 4, 5},
        {4, 9, 0, 9, 3}, {0, 4, 0, 9, 6}, {0, 9, 0, 9, 7}, {0, 9, 0, 4, 4}, {0, 9, 4, 9, 1},
        // empty ranges
        {3, 3, 3, 3, 7}, {0, 0, 0, 9, 6}, {4, 4, 0, 9, 2}, {0, 9, 0, 0, 5}, {0, 9, 4, 4, 5}, {9, 9, 0, 9, 0}, {0, 9, 9, 9, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(range(c.s0, c.s1, R)->OverlapsSelection(*range(c.o0, c.o1, B)), c.code)
            << "[" << c.s0 << "," << c.s1 << ") against [" << c.o0 << "," << c.o1 << ")";
    }

    const CharSelection made(3, 4, 3, 3, R), plain;
    // The constructor with a colour turns LosesFocus on; a default-made range has it off.
    EXPECT_TRUE(made.LosesFocus);
    EXPECT_FALSE(made.Rounded);
    EXPECT_FALSE(plain.LosesFocus);
    EXPECT_FALSE(plain.Rounded);
    EXPECT_EQ(plain.Offset() + plain.Length() + plain.StartLine + plain.EndLine, 0);
    EXPECT_EQ(plain.SelectionColor, 0u);
    EXPECT_TRUE(made.IsLineIndexInRange(3));
    EXPECT_FALSE(made.IsLineIndexInRange(2));
    EXPECT_FALSE(made.IsLineIndexInRange(4));
    const CharSelection wide(0, 1, 2, 5, R);
    EXPECT_TRUE(wide.IsLineIndexInRange(2) && wide.IsLineIndexInRange(5));
    EXPECT_FALSE(wide.IsLineIndexInRange(1) || wide.IsLineIndexInRange(6));
}

TEST(CharSelections, ALaterRangeWinsOverWhatItCoversAndMergesWithItsOwnColour)
{
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<CharSelection>> before;
        std::shared_ptr<CharSelection> added;
        std::string after;
    } cases[] = {
        {"inside: split", {range(0, 10, R)}, range(3, 7, B), "R[0,3) R[7,10) B[3,7)"},
        {"to the end", {range(0, 10, R)}, range(3, 10, B), "R[0,3) B[3,10)"},
        {"past the end", {range(0, 10, R)}, range(3, 12, B), "R[0,3) B[3,12)"},
        {"the front", {range(0, 10, R)}, range(0, 4, B), "R[4,10) B[0,4)"},
        {"covering", {range(3, 7, R)}, range(0, 10, B), "B[0,10)"},
        {"same colour overlapping", {range(0, 10, R)}, range(5, 15, R), "R[0,15)"},
        {"same colour touching", {range(0, 10, R)}, range(10, 15, R), "R[0,10) R[10,15)"},
        {"other colour touching", {range(0, 10, R)}, range(10, 15, B), "R[0,10) B[10,15)"},
        {"across two", {range(0, 10, R), range(20, 30, R)}, range(8, 22, B), "R[0,8) R[22,30) B[8,22)"},
        {"cut and merged, lines", {range(0, 5, R), range(10, 15, B, 1, 1)}, range(4, 11, B, 0, 1), "R[0,4) B[4,15)0-1"},
        {"split over lines", {range(0, 30, R, 0, 2)}, range(10, 15, B, 1, 1), "R[0,10)0-1 R[15,30)1-2 B[10,15)1-1"},
    };
    for (const Case& c : cases) {
        CharSelectionManager m;
        for (const auto& r : c.before)
            m.AddSelection(r);
        // A merge widens the very object passed in: in "same colour overlapping" the added [5,15)
        // itself reads [0,15) afterwards, so a caller must not count on its range staying
        // unchanged.
        const auto stored = m.AddSelection(c.added);
        EXPECT_EQ(stored, c.added) << c.name;   // the object itself, last in the list
        EXPECT_EQ(m.Selections().back(), c.added) << c.name;
        EXPECT_EQ(listOf(m), c.after) << c.name;
        EXPECT_EQ(m.SelectionCount(), qint64(m.Selections().size())) << c.name;
        // No two stored ranges share a character.
        for (std::size_t i = 0; i < m.Selections().size(); ++i)
            for (std::size_t j = i + 1; j < m.Selections().size(); ++j)
                EXPECT_EQ(m.Selections()[i]->OverlapsSelection(*m.Selections()[j]), 0) << c.name;
    }
}

TEST(CharSelections, EmptyRangesAreNotStoredAndLinesAskForTheirRanges)
{
    CharSelectionManager m;
    EXPECT_TRUE(m.SelectionsForLine(0).empty());
    // An empty range is answered with null and leaves the list as it was, while a null pointer is
    // an error and throws.
    EXPECT_EQ(m.AddSelection(range(4, 4, R)), nullptr);
    EXPECT_EQ(m.SelectionCount(), 0);
    EXPECT_THROW(m.AddSelection(nullptr), std::invalid_argument);

    const auto first = m.AddSelection(range(0, 5, R, 0, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m.SelectionCount(), 1);
    const auto second = m.AddSelection(range(20, 25, B, 3, 4));
    m.AddSelection(range(8, 9, R, 1, 1));
    ASSERT_EQ(m.SelectionsForLine(1).size(), 2u);
    EXPECT_EQ(m.SelectionsForLine(1)[0], first);   // stored order
    EXPECT_EQ(m.SelectionsForLine(4), std::vector<CharSelectionManager::Range>{second});
    EXPECT_TRUE(m.SelectionsForLine(2).empty());

    m.Clear();
    EXPECT_EQ(m.SelectionCount(), 0);
    for (qint64 line = 0; line < 5; ++line)
        EXPECT_TRUE(m.SelectionsForLine(line).empty());
}

TEST(CharSelections, AHostRangeReachesTheLinesOfItsEndsAndKeepsItsColourWithoutFocus)
{
    GapBuffer text;
    text.setTextUtf8("ab\ncd\nef");
    LineManager table(text, 4);
    // The table is told only the length and takes the characters from the buffer it was built on,
    // so the buffer has to be filled first.
    table.setText(text.Length());
    struct Case {
        qint64 offset, length, startLine, endLine;
    } cases[] = {{0, 2, 0, 0}, {1, 3, 0, 1}, {2, 5, 0, 2}, {3, 3, 1, 2}};
    for (const Case& c : cases) {
        const auto r = CharSelectionManager::hostRange(table, c.offset, c.length, R, true);
        EXPECT_EQ(r->Offset(), c.offset);
        EXPECT_EQ(r->Length(), c.length);
        EXPECT_EQ(r->StartLine, c.startLine) << c.offset << "+" << c.length;
        EXPECT_EQ(r->EndLine, c.endLine) << c.offset << "+" << c.length;
        EXPECT_EQ(r->SelectionColor, R);
        EXPECT_TRUE(r->Rounded);
        // The opposite of what the constructor with a colour sets.
        EXPECT_FALSE(r->LosesFocus);
    }
}
