// Work split among a few threads, for loading large texts.
#pragma once

#include <exception>
#include <thread>
#include <vector>

namespace editor {

// Runs work(0) .. work(count - 1): at once when threaded (work(0) on the calling thread),
// else one after another here. Rethrows the first failure once all have ended. When no
// thread can be started, the rest run here.
template <typename F>
void inParallel(int count, bool threaded, F&& work)
{
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(count));
    auto run = [&](int k) {
        try {
            work(k);
        } catch (...) {
            errors[static_cast<std::size_t>(k)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    int next = 1;   // the first piece that no thread took
    if (threaded && count > 1) {
        try {
            threads.reserve(static_cast<std::size_t>(count - 1));
            for (; next < count; ++next)
                threads.emplace_back(run, next);
        } catch (const std::exception&) {
        }
    }
    run(0);
    for (int k = next; k < count; ++k)
        run(k);
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

} // namespace editor
