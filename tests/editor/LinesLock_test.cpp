/*
 * Checks that the lock on a table's lines nests on one thread, shuts out other threads until the
 * last scope ends, and outlives a change of text. The main thread opens scopes while a Contender
 * blocks on the same table. The tests wait for the table to count that waiter before they conclude
 * anything, as a thread that has not started yet would look just like one kept out.
 */
#include "editor/GapBuffer.h"
#include "editor/LineManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace editor;
using namespace std::chrono_literals;

namespace {

// Starts a thread that takes the lock, reports when it holds it and keeps it until it is let go.
struct Contender {
    explicit Contender(LineManager& table)
        : thread([this, &table] {
              LinesLock held(table);
              got = true;
              letGo.wait(false);
          })
    {
    }
    ~Contender()
    {
        // The flag is set before the notification, so a thread that only now comes to its wait
        // finds it true and does not sleep.
        letGo = true;
        letGo.notify_one();
        thread.join();
    }
    std::atomic<bool> got{false};
    std::atomic<bool> letGo{false};
    // Declared last, so both flags are initialised before the thread that uses them starts.
    std::thread thread;
};

// Whether a thread other than the contender could take the lock just now.
bool freeForOthers(LineManager& table)
{
    // The try needs a thread of its own: the mutex is recursive and would let its owner in again.
    // The join comes before the read, so a plain bool is enough.
    bool taken = false;
    std::thread([&] {
        if (table.linesLock().try_lock()) {
            taken = true;
            table.linesLock().unlock();
        }
    }).join();
    return taken;
}

// Asks first and sleeps afterwards, so something already true costs no delay and the limit is used
// up only on failure.
bool happensWithin(std::chrono::milliseconds limit, const std::function<bool()>& happened)
{
    for (const auto until = std::chrono::steady_clock::now() + limit; !happened();) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(LinesLock, NestsOnOneThreadAndExcludesOthersUntilTheLastScopeEnds)
{
    GapBuffer text;
    text.setText(QStringLiteral("a\nb"));
    LineManager table(text, 4);
    table.setText(text.Length());
    auto outer = std::make_unique<LinesLock>(table);
    auto inner = std::make_unique<LinesLock>(table);
    Contender other(table);
    ASSERT_TRUE(happensWithin(10s, [&] { return table.lockWaiters() == 1; }));
    inner.reset();
    // The outer scope still holds it: the contender goes on waiting.
    EXPECT_FALSE(freeForOthers(table));
    EXPECT_FALSE(other.got);
    EXPECT_EQ(table.lockWaiters(), 1);
    outer.reset();
    EXPECT_TRUE(happensWithin(10s, [&] { return other.got.load(); }));
}

TEST(LinesLock, OneLockForTheTableLifeSoANewTextStillWaitsForAnOpenScope)
{
    GapBuffer text;
    text.setText(QStringLiteral("x"));
    LineManager table(text, 4);
    table.setText(text.Length());
    // Comparing addresses shows that clear() and setText() keep the same mutex; with a new one the
    // open scope would no longer hold anybody back.
    std::recursive_mutex* const lock = &table.linesLock();
    auto held = std::make_unique<LinesLock>(table);   // e.g. the highlighter's scope
    table.clear();
    text.setText(QStringLiteral("new\ntext"));
    table.setText(text.Length());
    EXPECT_EQ(&table.linesLock(), lock);
    Contender other(table);
    ASSERT_TRUE(happensWithin(10s, [&] { return table.lockWaiters() == 1; }));
    EXPECT_FALSE(freeForOthers(table));
    EXPECT_FALSE(other.got);
    held.reset();
    EXPECT_TRUE(happensWithin(10s, [&] { return other.got.load(); }));
}

TEST(LinesLock, NoTableNoLock)
{
    // The cast gives the null a type, so that the constructor taking a pointer is chosen.
    EXPECT_THROW(LinesLock(static_cast<LineManager*>(nullptr)), std::invalid_argument);
}
