#include "editor/GapBuffer.h"
#include "editor/LineManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace editor;
using namespace std::chrono_literals;

namespace {

// Starts a thread that takes the lock and reports when it holds it.
struct Contender {
    explicit Contender(LineManager& table)
        : thread([this, &table] {
              LinesLock held(table);
              got = true;
          })
    {
    }
    ~Contender() { thread.join(); }
    std::atomic<bool> got{false};
    std::thread thread;
};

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
    std::this_thread::sleep_for(50ms);
    inner.reset();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(other.got);
    outer.reset();
    for (int i = 0; i < 200 && !other.got; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(other.got);
}

TEST(LinesLock, OneLockForTheTableLifeSoANewTextStillWaitsForAnOpenScope)
{
    GapBuffer text;
    text.setText(QStringLiteral("x"));
    LineManager table(text, 4);
    table.setText(text.Length());
    std::recursive_mutex* const lock = &table.linesLock();
    auto held = std::make_unique<LinesLock>(table);   // e.g. the highlighter's scope
    table.clear();
    text.setText(QStringLiteral("new\ntext"));
    table.setText(text.Length());
    EXPECT_EQ(&table.linesLock(), lock);
    Contender other(table);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(other.got);
    held.reset();
    for (int i = 0; i < 200 && !other.got; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(other.got);
}

TEST(LinesLock, NoTableNoLock)
{
    EXPECT_THROW(LinesLock(static_cast<LineManager*>(nullptr)), std::invalid_argument);
}
