/*
 * Checks a list of adjacent partitions, stored as start offsets, against expected starts and
 * against a plain model. A length change moves all later starts, and the class may hold that shift
 * back as a pending step, so the tests read every start after edits made before, at and behind it.
 * Small tables cover the edges and the range checks. A long random run then applies the same edits
 * to the class and the model and compares their answers.
 */
#include "editor/Partitioning.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

using editor::Partitioning;
using Pos = Partitioning::Pos;

namespace {

// Reads one entry more than there are partitions: the last start is the end of the text. Going
// through startOf shows the values a caller sees, with a pending step counted in.
std::vector<Pos> starts(const Partitioning& p)
{
    std::vector<Pos> out;
    for (std::ptrdiff_t i = 0; i <= p.partitions(); ++i)
        out.push_back(p.startOf(i));
    return out;
}

Partitioning from(std::initializer_list<Pos> s)
{
    Partitioning p;
    p.assign(editor::BulkVector<Pos>(s));
    return p;
}

// The reference: plain starts, every change applied at once.
struct Model {
    // Holds one start for each partition plus the total length at the end.
    std::vector<Pos> s;
    void changeLength(std::ptrdiff_t p, Pos d)
    {
        // Partition p keeps its own start; only the starts behind it move.
        for (std::size_t i = static_cast<std::size_t>(p) + 1; i < s.size(); ++i)
            s[i] += d;
    }
    std::ptrdiff_t partitionOf(Pos pos) const
    {
        // Leaves out the final entry, so a position at or past the end falls to the last
        // partition. A negative position matches no start and yields 0.
        const auto n = static_cast<std::ptrdiff_t>(s.size()) - 1;
        std::ptrdiff_t r = 0;
        for (std::ptrdiff_t i = 0; i < n; ++i)
            if (s[i] <= pos)
                r = i;
        return r;
    }
};

} // namespace

TEST(Partitioning, ResetAndAssignCheckTheirInput)
{
    Partitioning p;
    EXPECT_EQ(p.partitions(), 1);
    EXPECT_EQ(p.length(), 0);
    p.reset(10);
    EXPECT_EQ(starts(p), (std::vector<Pos>{0, 10}));
    // A list needs at least two entries, a start and an end, and must begin at 0. A refused list
    // leaves the earlier content as it was.
    EXPECT_THROW(p.assign(editor::BulkVector<Pos>{0}), std::invalid_argument);
    EXPECT_THROW(p.assign(editor::BulkVector<Pos>{1, 5}), std::invalid_argument);
    EXPECT_EQ(starts(p), (std::vector<Pos>{0, 10}));
    // With one partition, startOf accepts 0 and 1, the second being the end, while changeLength
    // and removePartition accept only 0.
    EXPECT_THROW(p.startOf(2), std::out_of_range);
    EXPECT_THROW(p.startOf(-1), std::out_of_range);
    EXPECT_THROW(p.changeLength(1, 1), std::out_of_range);
    // No partition can be inserted at index 0, since the first start is fixed at 0.
    EXPECT_THROW(p.insertPartition(0, 0), std::out_of_range);
    EXPECT_THROW(p.removePartition(1), std::out_of_range);
}

TEST(Partitioning, StepMovesAtTheEdgesGiveTheSameStarts)
{
    // Partitions [0,3) [3,5) [5,9) [9,10): length changes one after another, the
    // pending step moving forwards, backwards and to the first and last partition.
    struct Change {
        std::ptrdiff_t p;
        Pos delta;
    };
    struct Case {
        const char* what;
        std::vector<Change> changes;
        // For example "backwards": growing partition 2 gives 0 3 5 10 11, then partition 1 gives 0
        // 3 6 11 12, then partition 0 gives 0 4 7 12 13.
        std::vector<Pos> after;
    } cases[] = {
        {"first partition", {{0, 2}}, {0, 5, 7, 11, 12}},
        {"last partition", {{3, 2}}, {0, 3, 5, 9, 12}},
        {"first then last", {{0, 1}, {3, 1}}, {0, 4, 6, 10, 12}},
        {"last then first", {{3, 1}, {0, 1}}, {0, 4, 6, 10, 12}},
        {"forwards", {{0, 1}, {1, 1}, {2, 1}}, {0, 4, 7, 12, 13}},
        {"backwards", {{2, 1}, {1, 1}, {0, 1}}, {0, 4, 7, 12, 13}},
        {"shrink and grow back", {{1, -2}, {1, 2}}, {0, 3, 5, 9, 10}},
        {"empty a partition", {{1, -2}, {3, -1}}, {0, 3, 3, 7, 7}},
        {"zero change", {{2, 0}}, {0, 3, 5, 9, 10}},
    };
    for (const Case& c : cases) {
        // Each case begins with a new object, so no step is left over from the case before.
        Partitioning p = from({0, 3, 5, 9, 10});
        for (const Change& ch : c.changes)
            p.changeLength(ch.p, ch.delta);
        EXPECT_EQ(starts(p), c.after) << c.what;
        EXPECT_EQ(p.length(), c.after.back()) << c.what;
    }
}

TEST(Partitioning, InsertAndRemoveAroundAPendingStep)
{
    Partitioning p = from({0, 3, 5, 9, 10});
    p.changeLength(1, 4);      // step pending after partition 1
    ASSERT_EQ(starts(p), (std::vector<Pos>{0, 3, 9, 13, 14}));
    p.insertPartition(3, 11);  // after the step
    EXPECT_EQ(starts(p), (std::vector<Pos>{0, 3, 9, 11, 13, 14}));
    // The new start 1 lies below the shifted range and must be stored without the shift.
    p.insertPartition(1, 1);   // before it
    EXPECT_EQ(starts(p), (std::vector<Pos>{0, 1, 3, 9, 11, 13, 14}));
    p.changeLength(5, -1);     // the last partition
    EXPECT_EQ(starts(p), (std::vector<Pos>{0, 1, 3, 9, 11, 13, 13}));
    // Drops the starts 3 and 9, so the partition from 1 now reaches to 11.
    p.removePartitions(2, 2);
    EXPECT_EQ(starts(p), (std::vector<Pos>{0, 1, 11, 13, 13}));
    p.removePartition(3);      // the last partition joins the one before
    EXPECT_EQ(starts(p), (std::vector<Pos>{0, 1, 11, 13}));
    // The index may equal the number of partitions, here 3, which appends one that runs from the
    // given start to the end.
    p.insertPartition(3, 13);  // an empty last partition
    EXPECT_EQ(starts(p), (std::vector<Pos>{0, 1, 11, 13, 13}));
}

TEST(Partitioning, PartitionOfClampsAndPrefersTheLastOfEmptyPartitions)
{
    Partitioning p = from({0, 3, 3, 7, 10});
    struct Case {
        Pos pos;
        std::ptrdiff_t partition;
    } cases[] = {{-5, 0}, {0, 0}, {2, 0}, {3, 2}, {6, 2}, {7, 3}, {10, 3}, {99, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(p.partitionOf(c.pos), c.partition) << c.pos;
    p.changeLength(0, 5);   // the same answers through the pending step
    for (const Case& c : cases) {
        // The starts are now 0 8 8 12 15, so positions from 3 on move by 5 and those within the
        // first partition stay.
        const Pos shifted = c.pos >= 3 ? c.pos + 5 : c.pos;
        EXPECT_EQ(p.partitionOf(shifted), c.partition) << shifted;
    }
    EXPECT_EQ(from({0, 4}).partitionOf(9), 0);
}

TEST(Partitioning, ForEachVisitsStartsAndLengths)
{
    Partitioning p = from({0, 3, 5, 9, 10});
    p.changeLength(1, 1);
    std::vector<std::tuple<std::ptrdiff_t, Pos, Pos>> seen;
    // Both bounds are included. Partition 1 has grown to [3,6), so the next ones start at 6 and
    // 10.
    p.forEach(1, 3, [&](std::ptrdiff_t i, Pos s, Pos n) { seen.emplace_back(i, s, n); });
    EXPECT_EQ(seen, (std::vector<std::tuple<std::ptrdiff_t, Pos, Pos>>{{1, 3, 3}, {2, 6, 4}, {3, 10, 1}}));
    seen.clear();
    // A first index above the last visits nothing.
    p.forEach(2, 1, [&](std::ptrdiff_t i, Pos s, Pos n) { seen.emplace_back(i, s, n); });
    EXPECT_TRUE(seen.empty());
}

TEST(Partitioning, ManyRandomEditsMatchPlainStarts)
{
    // Typing, line splits and joins anywhere, with every look-up checked against the model.
    std::mt19937 rng(49);
    std::vector<Pos> initial{0};
    for (int i = 0; i < 2000; ++i)
        initial.push_back(initial.back() + 1 + static_cast<Pos>(rng() % 40));
    Partitioning p;
    p.assign(editor::BulkVector<Pos>(initial.begin(), initial.end()));
    Model m{initial};
    for (int step = 0; step < 20000; ++step) {
        const std::ptrdiff_t n = p.partitions();
        const int op = static_cast<int>(rng() % 5);
        // Edits cluster near a moving point, as typing does, with jumps now and then.
        const std::ptrdiff_t at = (step % 50 == 0) ? static_cast<std::ptrdiff_t>(rng() % n)
                                                   : std::min<std::ptrdiff_t>(n - 1, (step * 7) % n);
        if (op <= 1) {
            // Shrinks by at most the partition's own length, so it can become empty but never
            // negative.
            const Pos len = m.s[at + 1] - m.s[at];
            const Pos delta = op == 0 ? static_cast<Pos>(1 + rng() % 3) : -static_cast<Pos>(rng() % (len + 1));
            p.changeLength(at, delta);
            m.changeLength(at, delta);
        } else if (op == 2 && at > 0) {
            p.removePartition(at);
            m.s.erase(m.s.begin() + at);
        } else {
            const Pos lo = m.s[at], hi = m.s[at + 1];
            // Both ends are allowed, so a split can leave an empty partition on either side.
            const Pos pos = lo + static_cast<Pos>(rng() % (hi - lo + 1));
            p.insertPartition(at + 1, pos);
            m.s.insert(m.s.begin() + at + 1, pos);
        }
        // Probes from -1 up to the text's length, which includes both clamped ends.
        const Pos probe = static_cast<Pos>(rng() % (m.s.back() + 2)) - 1;
        ASSERT_EQ(p.partitionOf(probe), m.partitionOf(probe)) << "step " << step << " pos " << probe;
        ASSERT_EQ(p.length(), m.s.back()) << "step " << step;
        // Reading all starts is slow with thousands of partitions, so that happens only now and
        // then; the probe and the length are checked at each step.
        if (step % 1000 == 0) {
            ASSERT_EQ(starts(p), m.s) << "step " << step;
        }
    }
    EXPECT_EQ(starts(p), m.s);
}
