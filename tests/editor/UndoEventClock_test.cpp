#include "editor/UndoManager.h"

#include <gtest/gtest.h>

using editor::UndoEventClock;

TEST(UndoEventClock, TypingAndDeletingGroupWithin180TicksAndIdsNeverRepeat)
{
    UndoEventClock clock;
    EXPECT_EQ(clock.newID(100), 100);
    EXPECT_EQ(clock.newID(100), 101);   // the same tick: still a new id
    EXPECT_EQ(clock.newID(50), 102);    // never below one given before

    struct Step {
        bool typed;
        qint64 now, event;
    } steps[] = {
        {true, 1000, 1000},  // the first key: a new event
        {true, 1100, 1000},  // typing goes on
        {true, 1180, 1000},  // 180 ticks after the start: still the same
        {true, 1181, 1181},  // later: a new event
        {false, 1190, 1190}, // deleting after typing: a new event
        {false, 1200, 1190},
        {true, 1210, 1210},
    };
    qint64 current = 0;
    for (const Step& s : steps) {
        current = clock.eventFor(s.typed, current, s.now);
        EXPECT_EQ(current, s.event) << (s.typed ? "typed at " : "deleted at ") << s.now;
    }
}
