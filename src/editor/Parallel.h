// Work split among a few threads, for loading large texts.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace editor {

// Runs work(0) .. work(count - 1) on up to `threads` threads, this one among them, each
// taking the next item as it becomes free (a thread that the system holds back delays only
// its item); with one thread, or when no thread can be started, in order here. Rethrows the
// first failure once all have ended.
template <typename F>
void inParallel(int count, int threads, F&& work)
{
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    auto run = [&] {
        for (int k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                work(k);
            } catch (...) {
                errors[static_cast<std::size_t>(k)] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    const int wanted = std::min(threads, count) - 1;
    if (wanted > 0) {
        try {
            helpers.reserve(static_cast<std::size_t>(wanted));
            while (static_cast<int>(helpers.size()) < wanted)
                helpers.emplace_back(run);
        } catch (const std::exception&) {
        }
    }
    run();
    for (std::thread& t : helpers)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

} // namespace editor
