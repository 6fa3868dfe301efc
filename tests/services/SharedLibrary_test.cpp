/*
 * Opens shared libraries by file name at run time and looks up functions in them, once with a name
 * that does not exist and otherwise with zlib, so libz.so.1 has to be installed. A failed look-up
 * gives null, and error() then holds the reason as text.
 */
#include "services/SharedLibrary.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(SharedLibrary, AMissingLibraryGivesNoSymbolsAndSaysWhy)
{
    SharedLibrary lib("libracesheet-no-such-library.so.7");
    EXPECT_EQ(lib.symbol("anything"), nullptr);
    EXPECT_NE(lib.error().find("libracesheet-no-such-library.so.7"), std::string::npos) << lib.error();
}

TEST(SharedLibrary, OpensOnceFromManyThreadsAndFindsItsFunctions)
{
    SharedLibrary lib("libz.so.1");
    // Each thread writes only its own element and the vector keeps its size, so no lock is needed;
    // the joins come before the first read.
    std::vector<void*> found(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&, i] { found[i] = lib.symbol("zlibVersion"); });
    for (auto& t : threads)
        t.join();
    ASSERT_NE(found[0], nullptr) << lib.error();
    for (void* p : found)
        EXPECT_EQ(p, found[0]);
    EXPECT_TRUE(lib.error().empty());
    const auto zlibVersion = lib.function<const char* (*)()>("zlibVersion");
    // The first two characters suffice: any zlib 1.x passes.
    EXPECT_EQ(std::string(zlibVersion()).substr(0, 2), "1.");
    EXPECT_EQ(lib.symbol("no_such_function_in_zlib"), nullptr);
}

TEST(SharedLibrary, ALibraryWithoutANeededFunctionIsRefusedByName)
{
    SharedLibrary lib("libz.so.1");
    EXPECT_TRUE(lib.need("zlibVersion"));
    EXPECT_EQ(lib.error(), "");
    // Two misses in a row show that the second does not replace the first one's message.
    lib.need("no_such_function_in_zlib");
    lib.need("another_missing_one");
    // The first one missing is named; the library's other functions are still found.
    EXPECT_EQ(lib.error(), "function no_such_function_in_zlib is missing from libz.so.1");
    EXPECT_NE(lib.symbol("zlibVersion"), nullptr);

    // A library that cannot be opened says that, whatever it should have.
    SharedLibrary missing("libracesheet-no-such-library.so.7");
    missing.need("anything");
    EXPECT_NE(missing.error().find("libracesheet-no-such-library.so.7: cannot open"), std::string::npos)
        << missing.error();
}
