/*
 * Checks half-open ranges and the sorted list of changed lines built from them. The first tests
 * fix what overlapping and touching mean, including for empty and negative lengths, and when a
 * range reports a new length. The later ones add ranges that must merge with their neighbours and
 * take lines out again, which trims or splits a range. Two helpers turn the list into plain pairs
 * and fill it, so whole states can be compared.
 */
#include "editor/DataRange.h"
#include "editor/ModifiedLineRangeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace editor;

namespace {

class CountingRange : public DataRange {
public:
    using DataRange::DataRange;
    int changes = 0;
    // Begins with a value no test sets, so it shows whether the hook has run.
    qint64 seen = -99;

protected:
    // Records the length as seen from inside the hook, which shows that the new value is stored
    // before the call.
    void LengthChanged() override
    {
        ++changes;
        seen = Length();
    }
};

using Spans = std::vector<std::pair<qint64, qint64>>;

Spans spans(const ModifiedLineRangeManager& m)
{
    Spans out;
    for (const DataRange& r : m.ranges())
        out.emplace_back(r.Offset(), r.Length());
    return out;
}

void fill(ModifiedLineRangeManager& m, const Spans& s)
{
    // Goes through AddRange, so touching pairs would merge here already; the tables list only
    // ranges with a gap between them.
    for (auto [o, l] : s)
        m.AddRange(o, l);
}

} // namespace

TEST(DataRange, HalfOpenBoundsOverlapAndTouch)
{
    const DataRange empty;
    EXPECT_EQ(empty.EndOffset(), 0);
    EXPECT_FALSE(empty.InRange(0));
    const DataRange r(10, 5);
    EXPECT_FALSE(r.InRange(9));
    EXPECT_TRUE(r.InRange(10));
    EXPECT_TRUE(r.InRange(14));
    EXPECT_FALSE(r.InRange(15));
    // A negative length contains no offset, although its end is still computed as 5 - 2 = 3.
    const DataRange negative(5, -2);
    EXPECT_FALSE(negative.InRange(4));
    EXPECT_FALSE(negative.InRange(5));
    EXPECT_EQ(negative.EndOffset(), 3);

    struct Case {
        qint64 o1, l1, o2, l2;
        // An empty range overlaps another only strictly inside it: 5 lies within [3,8) and
        // overlaps, while at the edges 5 and 8 of [5,8) it just touches. Ranges ending at 4 and
        // starting at 5 leave a gap and do neither.
        bool overlaps, touches;
    } cases[] = {
        {0, 5, 5, 4, false, true}, {0, 6, 5, 4, true, true}, {0, 4, 5, 4, false, false}, {5, 0, 3, 5, true, true},
        {5, 0, 5, 3, false, true}, {8, 0, 5, 3, false, true}, {5, 0, 5, 0, false, true},
    };
    for (const Case& c : cases) {
        const DataRange a(c.o1, c.l1), b(c.o2, c.l2);
        // Runs each pair in both orders, as the answer must not depend on which range asks.
        for (auto [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            EXPECT_EQ(x->OverlapsRange(*y), c.overlaps) << x->DebugDescription().toStdString() << y->DebugDescription().toStdString();
            EXPECT_EQ(x->OverlapsOrTouchesRange(*y), c.touches) << x->DebugDescription().toStdString() << y->DebugDescription().toStdString();
        }
    }
    EXPECT_EQ(DataRange().DebugDescription(), "[0,0[");
    EXPECT_EQ(DataRange(3, 4).DebugDescription(), "[3,7[");
    EXPECT_EQ(DataRange(-2, 1).DebugDescription(), "[-2,-1[");
}

TEST(DataRange, LengthChangedOnlyForANewLengthAfterItIsStored)
{
    CountingRange r(3, 4);
    EXPECT_EQ(r.changes, 0);
    r.setLength(4);
    // Neither the same length nor a new offset calls the hook.
    r.setOffset(9);
    EXPECT_EQ(r.changes, 0);
    r.setLength(6);
    EXPECT_EQ(r.changes, 1);
    EXPECT_EQ(r.seen, 6);
}

TEST(ChangedLines, AddRangeMergesTouchingAndOverlappingRanges)
{
    struct Case {
        Spans before;
        qint64 start, length;
        // Adding [3,4) between [2,3) and [4,10) touches both and leaves one range, [2,10). Adding
        // [3,12) takes in the ranges at 0 and 10 but not the one at 20. A zero or negative length
        // changes nothing.
        Spans after;
    } cases[] = {
        {{}, 5, 3, {{5, 3}}},
        {{{5, 3}}, 8, 2, {{5, 5}}},
        {{{5, 5}}, 4, 1, {{4, 6}}},
        {{{4, 6}}, 2, 1, {{2, 1}, {4, 6}}},
        {{{2, 1}, {4, 6}}, 3, 1, {{2, 8}}},
        {{{2, 8}}, 5, 2, {{2, 8}}},
        {{{0, 5}, {10, 5}, {20, 5}}, 3, 9, {{0, 15}, {20, 5}}},
        {{{0, 5}, {6, 2}, {9, 1}, {20, 5}}, 2, 10, {{0, 12}, {20, 5}}},
        {{{5, 5}}, 12, 0, {{5, 5}}},
        {{{5, 5}}, 1, -3, {{5, 5}}},
    };
    for (const Case& c : cases) {
        ModifiedLineRangeManager m;
        fill(m, c.before);
        // Confirms that the starting state was stored as written, before the add under test.
        ASSERT_EQ(spans(m), c.before);
        m.AddRange(c.start, c.length);
        EXPECT_EQ(spans(m), c.after) << c.start << "+" << c.length;
        EXPECT_EQ(m.RangeCount(), static_cast<qint64>(c.after.size()));
    }
}

TEST(ChangedLines, LinesComeOutOneByOneLowestFirst)
{
    ModifiedLineRangeManager m;
    fill(m, {{5, 5}});
    struct Step {
        qint64 line;
        bool found;
        // The steps build on each other. Taking out 5 and 9 trims the ends, and 7 from the middle
        // of [6,9) splits it into 6 and 8. Asking for 7 again reports false.
        Spans after;
    } steps[] = {
        {5, true, {{6, 4}}}, {9, true, {{6, 3}}}, {7, true, {{6, 1}, {8, 1}}}, {7, false, {{6, 1}, {8, 1}}}, {6, true, {{8, 1}}}, {8, true, {}},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(m.RemoveLine(s.line), s.found) << s.line;
        EXPECT_EQ(spans(m), s.after) << s.line;
    }
    EXPECT_EQ(m.RangeCount(), 0);
    ModifiedLineRangeManager five;
    fill(five, {{5, 5}});
    EXPECT_FALSE(five.RemoveLine(4));
    EXPECT_FALSE(five.RemoveLine(10));

    ModifiedLineRangeManager two;
    fill(two, {{3, 2}, {8, 2}});
    std::vector<qint64> out;
    qint64 line = -1;
    // Takes the lowest line each time. The final call finds nothing and leaves the variable at 9.
    while (two.RemoveNextLine(line))
        out.push_back(line);
    EXPECT_EQ(out, std::vector<qint64>({3, 4, 8, 9}));
    EXPECT_EQ(line, 9);

    ModifiedLineRangeManager hundred;
    fill(hundred, {{0, 100}});
    for (qint64 l = 20; l < 30; ++l)
        hundred.RemoveLine(l);
    // The first removal splits the range and the next nine shorten its second half.
    EXPECT_EQ(spans(hundred), Spans({{0, 20}, {30, 70}}));
    hundred.Clear();
    EXPECT_EQ(hundred.RangeCount(), 0);
}
