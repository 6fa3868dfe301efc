/*
 * Checks the marks that collect lines to repaint: a nested suspension count, and a set of lines
 * that several threads may fill and one call takes and empties. Line -1 stands for everything and
 * is reported through a separate flag.
 */
#include "editor/RepaintMarks.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using editor::RepaintMarks;

TEST(RepaintMarks, SuspensionsNestAndNeverGoBelowZero)
{
    RepaintMarks m;
    // A resume with no suspension before it is ignored, so the count can't drop below 0 and upset
    // later pairs.
    m.resume();
    EXPECT_EQ(m.suspensionCount(), 0);
    m.suspend();
    m.suspend();
    m.resume();
    EXPECT_TRUE(m.suspended());
    m.resume();
    m.resume();
    EXPECT_FALSE(m.suspended());
    EXPECT_EQ(m.suspensionCount(), 0);
}

TEST(RepaintMarks, LinesMarkedOnSeveralThreadsAreTakenOnce)
{
    RepaintMarks m;
    std::vector<std::thread> threads;
    // Each thread marks its own thousand lines, so the total must be 4000 if no mark is lost.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&m, t] {
            for (int i = 0; i < 1000; ++i)
                m.invalidateLine(t * 1000 + i);
        });
    for (std::thread& t : threads)
        t.join();
    // Preset to true to show that takeLines writes the flag even when it is false.
    bool all = true;
    EXPECT_EQ(m.takeLines(all).size(), 4000u);
    EXPECT_FALSE(all);
    EXPECT_TRUE(m.takeLines(all).empty());

    m.invalidateLine(-1);
    m.invalidateLine(3);
    EXPECT_EQ(m.takeLines(all), (std::set<qint64>{-1, 3}));
    EXPECT_TRUE(all);
    // Taking the marks clears the whole-repaint request as well.
    m.takeLines(all);
    EXPECT_FALSE(all);
}

TEST(RepaintMarks, ARunOfLinesIsMarkedLineByLineUpTo256)
{
    struct Case {
        qint64 first, count;
        std::size_t marked;
        bool all;
    } cases[] = {{10, 3, 3, false}, {0, 256, 256, false}, {0, 257, 1, true}, {5, 0, 0, false}};
    for (const Case& c : cases) {
        RepaintMarks m;
        m.invalidateLines(c.first, c.count);
        bool all = false;
        const std::set<qint64> lines = m.takeLines(all);
        // Up to 256 lines are stored one by one; 257 leave a single entry and set the flag.
        EXPECT_EQ(lines.size(), c.marked) << c.count;
        EXPECT_EQ(all, c.all) << c.count;
        if (!c.all && c.count > 0) {
            EXPECT_EQ(*lines.begin(), c.first) << c.count;
        }
    }
}
