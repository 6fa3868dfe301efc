/*
 * Checks a vector with a movable gap by comparing its elements, read one by one, with the expected
 * list. A table of edits starts from the same four values and works at the ends, in the middle and
 * on both sides of the gap. Other tests cover range checks, taking over a filled vector and
 * storage large enough for the bulk allocator. A random run applies the same edits to a
 * std::vector and compares the two.
 */
#include "editor/SplitVector.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using editor::SplitVector;

namespace {

// Reads through at, so the gap must not show up in the result.
std::vector<int> contents(const SplitVector<int>& v)
{
    std::vector<int> out;
    for (std::ptrdiff_t i = 0; i < v.size(); ++i)
        out.push_back(v.at(i));
    return out;
}

SplitVector<int> of(std::initializer_list<int> values)
{
    SplitVector<int> v;
    std::ptrdiff_t i = 0;
    // Appends by inserting at the current size, the highest index insert accepts.
    for (int x : values)
        v.insert(i++, x);
    return v;
}

} // namespace

TEST(SplitVector, InsertAndEraseAtTheEdgesAndAroundTheGap)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*edit)(SplitVector<int>&);
        std::vector<int> after;
    } cases[] = {
        {"insert at the front", [](SplitVector<int>& v) { v.insert(0, 9); }, {9, 1, 2, 3, 4}},
        {"insert at the end", [](SplitVector<int>& v) { v.insert(4, 9); }, {1, 2, 3, 4, 9}},
        {"insert a run in the middle", [](SplitVector<int>& v) { v.insertValue(2, 3, 7); }, {1, 2, 7, 7, 7, 3, 4}},
        {"insert an empty run", [](SplitVector<int>& v) { v.insertValue(2, 0, 7); }, {1, 2, 3, 4}},
        {"insert from an array", [](SplitVector<int>& v) { const int a[] = {5, 6}; v.insertFrom(1, a, 2); }, {1, 5, 6, 2, 3, 4}},
        {"erase the first", [](SplitVector<int>& v) { v.erase(0); }, {2, 3, 4}},
        {"erase the last", [](SplitVector<int>& v) { v.erase(3); }, {1, 2, 3}},
        {"erase all", [](SplitVector<int>& v) { v.erase(0, 4); }, {}},
        {"erase nothing", [](SplitVector<int>& v) { v.erase(1, 0); }, {1, 2, 3, 4}},
        {"erase behind the gap, then before it",
         [](SplitVector<int>& v) { v.insert(1, 8); v.erase(3, 2); v.erase(0); }, {8, 2}},
        {"set on both sides of the gap",
         [](SplitVector<int>& v) { v.insert(2, 0); v.set(0, 10); v.set(4, 40); }, {10, 2, 0, 3, 40}},
    };
    for (const Case& c : cases) {
        // Builds the vector again for each case. In "erase behind the gap, then before it" it goes
        // from 1 2 3 4 to 1 8 2 3 4, then to 1 8 2 and finally 8 2.
        SplitVector<int> v = of({1, 2, 3, 4});
        c.edit(v);
        EXPECT_EQ(contents(v), c.after) << c.what;
        EXPECT_EQ(v.size(), static_cast<std::ptrdiff_t>(c.after.size())) << c.what;
    }
}

TEST(SplitVector, OutOfRangeAccessThrowsAndChangesNothing)
{
    SplitVector<int> v = of({1, 2, 3});
    EXPECT_THROW(v.at(3), std::out_of_range);
    EXPECT_THROW(v.at(-1), std::out_of_range);
    EXPECT_THROW(v.set(3, 0), std::out_of_range);
    // With three elements, at and set accept 0 to 2 while insert also accepts 3, which appends.
    EXPECT_THROW(v.insert(4, 0), std::out_of_range);
    EXPECT_THROW(v.insert(-1, 0), std::out_of_range);
    // The start is valid, but two elements from index 2 would run past the end. The whole call is
    // refused instead of being cut short.
    EXPECT_THROW(v.erase(2, 2), std::out_of_range);
    EXPECT_THROW(v.erase(-1, 1), std::out_of_range);
    EXPECT_EQ(contents(v), (std::vector<int>{1, 2, 3}));

    SplitVector<int> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_THROW(empty.at(0), std::out_of_range);
    // Index 0 is valid for inserting into an empty vector, though not for reading from it.
    empty.insert(0, 5);
    EXPECT_EQ(contents(empty), std::vector<int>{5});
}

TEST(SplitVector, AssignTakesOverAFilledVectorAndGrowsFromThere)
{
    SplitVector<int> v;
    editor::BulkVector<int> values{1, 2, 3};
    v.assign(std::move(values));
    // Inserts at the end and then at the front, so both ends of the storage taken over are used.
    v.insert(3, 4);
    v.insert(0, 0);
    EXPECT_EQ(contents(v), (std::vector<int>{0, 1, 2, 3, 4}));
    // Making room must change neither the size nor the elements, as the insert after it shows.
    v.reserveGap(100);
    v.insert(2, 9);
    EXPECT_EQ(contents(v), (std::vector<int>{0, 1, 9, 2, 3, 4}));
    v.clear();
    EXPECT_EQ(v.size(), 0);
}

TEST(SplitVector, ManyRandomEditsMatchAPlainVector)
{
    // A fixed seed repeats the same edits on each run.
    std::mt19937 rng(61);
    SplitVector<int> v;
    std::vector<int> model;
    for (int step = 0; step < 20000; ++step) {
        const int op = static_cast<int>(rng() % 4);
        const auto n = static_cast<std::ptrdiff_t>(model.size());
        // An empty vector has nothing to erase or set, so the step becomes an insert; this also
        // keeps the modulo by n below from dividing by zero.
        if (op < 2 || n == 0) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(rng() % (n + 1));
            const std::ptrdiff_t count = 1 + static_cast<std::ptrdiff_t>(rng() % 5);
            // The step number serves as the value, and its negative for set, so a wrong element
            // tells which edit wrote it.
            v.insertValue(at, count, step);
            model.insert(model.begin() + at, count, step);
        } else if (op == 2) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(rng() % n);
            // Cuts the count down to what is left after the start, since erasing past the end
            // throws.
            const std::ptrdiff_t count = std::min<std::ptrdiff_t>(n - at, 1 + static_cast<std::ptrdiff_t>(rng() % 4));
            v.erase(at, count);
            model.erase(model.begin() + at, model.begin() + at + count);
        } else {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(rng() % n);
            v.set(at, -step);
            model[at] = -step;
        }
        ASSERT_EQ(v.size(), static_cast<std::ptrdiff_t>(model.size())) << "step " << step;
        // Comparing all elements at each step would be slow, so only the size is checked every
        // time.
        if (step % 997 == 0) {
            ASSERT_EQ(contents(v), model) << "step " << step;
        }
    }
    EXPECT_EQ(contents(v), model);
}

TEST(SplitVector, LargeCountsGoThroughTheBulkAllocator)
{
    // Above the bulk size the storage comes zeroed from the system.
    const std::size_t n = (std::size_t(3) << 20) / sizeof(int);
    editor::BulkVector<int> z = editor::zeros<int>(n);
    ASSERT_EQ(z.size(), n);
    EXPECT_EQ(z.front(), 0);
    EXPECT_EQ(z[n / 2], 0);
    EXPECT_EQ(z.back(), 0);

    SplitVector<int> v;
    v.assign(std::move(z));
    v.insert(static_cast<std::ptrdiff_t>(n / 2), 7);
    v.erase(0, 10);
    // One element more and ten fewer give n - 9. The 7 put in at n / 2 moves down by the ten
    // erased before it, and the last element is still one of the zeros.
    EXPECT_EQ(v.size(), static_cast<std::ptrdiff_t>(n - 9));
    EXPECT_EQ(v.at(static_cast<std::ptrdiff_t>(n / 2 - 10)), 7);
    EXPECT_EQ(v.at(v.size() - 1), 0);
}
