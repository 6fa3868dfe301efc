// What the next paint of a view must redo, marked from any thread: lines, everything, the
// caret; and the count of suspensions (repaint requests are ignored while it is above 0).
#pragma once

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <set>

namespace editor {

class RepaintMarks {
public:
    bool suspended() const { return suspensions > 0; }
    qint64 suspensionCount() const { return suspensions; }
    void suspend() { ++suspensions; }
    // One suspension fewer; never below 0.
    void resume()
    {
        qint64 n = suspensions.load();
        while (n > 0 && !suspensions.compare_exchange_weak(n, n - 1)) {
        }
    }
    void setSuspensions(qint64 n) { suspensions = n; }

    // A negative line marks every line.
    void invalidateLine(qint64 line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (line < 0)
            fullRefresh = true;
        lines.insert(line);
    }
    // count lines from first; more than 256 mark every line.
    void invalidateLines(qint64 first, qint64 count)
    {
        if (count > 256)
            return invalidateLine(-1);
        for (qint64 i = first; i < first + count; ++i)
            invalidateLine(i);
    }
    // The marked lines, and whether every line was marked; the marks are cleared.
    std::set<qint64> takeLines(bool& all)
    {
        std::set<qint64> taken;
        std::lock_guard<std::mutex> lock(mutex);
        taken.swap(lines);
        all = fullRefresh;
        fullRefresh = false;
        return taken;
    }

    std::atomic<bool> everything{false};
    std::atomic<bool> caret{false};
    // A repaint was handed to the view's thread and has not run yet.
    std::atomic<bool> posted{false};

private:
    std::atomic<qint64> suspensions{0};
    std::mutex mutex;
    std::set<qint64> lines;   // under mutex
    bool fullRefresh = false; // under mutex
};

} // namespace editor
