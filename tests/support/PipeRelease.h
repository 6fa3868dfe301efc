#pragma once
// A call that may wait on a named pipe, run with a bound: once the limit has passed, a thread of
// its own lets whoever waits on the given pipes go, again and again until the call has returned.
// A missing bound shows as the time the call took, not as a hang of the tests.
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace piperelease {

// While it lives and once `after` has passed: each path that is a pipe is opened for writing and
// closed (a reader waiting on it sees its end), and is held open for reading and drained (a writer
// waiting in its open goes on). Anything else at a path is left alone.
class Release {
public:
    Release(const QStringList& pipes, std::chrono::milliseconds after)
    {
        for (const QString& pipe : pipes)
            pipes_.push_back(QFile::encodeName(pipe));
        thread_ = std::thread([this, after] { run(after); });
    }
    ~Release()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;

private:
    static bool isPipe(const QByteArray& path)
    {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    void run(std::chrono::milliseconds after)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, after, [this] { return stop_; }))
            return;
        std::vector<int> readers(pipes_.size(), -1);
        while (!stop_) {
            lock.unlock();
            for (size_t i = 0; i < pipes_.size(); ++i) {
                if (!isPipe(pipes_[i]))
                    continue;
                if (readers[i] < 0)
                    readers[i] = ::open(pipes_[i].constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                char drain[4096];
                while (readers[i] >= 0 && ::read(readers[i], drain, sizeof drain) > 0) {
                }
                const int fd = ::open(pipes_[i].constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
            lock.lock();
            wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; });
        }
        for (const int fd : readers)
            if (fd >= 0)
                ::close(fd);
    }

    std::vector<QByteArray> pipes_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// Runs call on this thread (a widget's call on the user-interface thread): whether it returned
// within limit, and else after how long.
inline ::testing::AssertionResult returnsInTime(const std::function<void()>& call, const QStringList& pipes,
                                                std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto start = std::chrono::steady_clock::now();
    {
        const Release release(pipes, limit);
        call();
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (took < limit)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the call returned after " << took.count() << " ms, only once the pipes were "
                                         << "let go (limit " << limit.count() << " ms)";
}

} // namespace piperelease
