/*
 * Checks when a press after a double click counts as a triple click: by the ticks passed, by the
 * distance on each axis, and only once for each double click.
 */
#include "editor/ClickCounter.h"

#include <gtest/gtest.h>

using editor::ClickCounter;

TEST(ClickCounter, APressNearAndSoonAfterADoubleClickIsTheTripleClickOnce)
{
    struct Case {
        const char* what;
        qint64 ticks;   // after the double click at tick 100, (10, 10)
        QPoint at;
        qint64 intervalMs;
        bool triple;
    };
    const Case cases[] = {
        {"at the interval's end, 4 px off", 30, {14, 6}, 500, true},
        {"one tick late", 31, {10, 10}, 500, false},
        {"5 px off across", 1, {15, 10}, 500, false},
        {"5 px off down", 1, {10, 5}, 500, false},
        {"no interval: 20 ticks", 20, {10, 10}, 0, true},
        {"no interval, one tick late", 21, {10, 10}, -5, false},
    };
    // 500 ms allow 30 ticks, and an interval of zero or less falls back to 20. {14, 6} is 4 px off
    // on both axes and still counts, so each axis is measured by itself.
    for (const Case& c : cases) {
        ClickCounter clicks;
        clicks.doubleClicked(100, {10, 10});
        EXPECT_EQ(clicks.pressIsTriple(100 + c.ticks, c.at, c.intervalMs), c.triple) << c.what;
    }
    ClickCounter clicks;
    EXPECT_FALSE(clicks.pressIsTriple(0, {0, 0}, 500)) << "no double click yet";
    clicks.doubleClicked(100, {10, 10});
    EXPECT_TRUE(clicks.pressIsTriple(101, {10, 10}, 500));
    // The triple click has used up the double click before it.
    EXPECT_FALSE(clicks.pressIsTriple(102, {10, 10}, 500)) << "the fourth press is a single click";
}
