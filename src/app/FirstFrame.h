#pragma once
// The start-up benchmark's mark: once the first frame of a top-level window is on the window
// system (painted, handed over, and the server has caught up with it), a byte is written to the
// pipe whose descriptor RACESHEET_SHOWN_FD names (once a process), and then runs. Header only
// and Qt only, so the benchmark's bare baseline window marks its start exactly the same way.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace FirstFrame {

// One byte to the benchmark's pipe, when it passed one; only the first call writes.
inline void tellBenchmark()
{
    static bool told = false;
    if (told)
        return;
    told = true;
    const int fd = qEnvironmentVariableIntValue("RACESHEET_SHOWN_FD");
    struct stat st {};
    if (fd > 2 && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && ::write(fd, "1", 1) == 1)
        ::close(fd);
}

// Waits for the first paint of any widget of the window. The window's frame is handed to the
// window system at the end of that paint pass; the next turn of the event loop then waits for
// the server to have handled it. With atMostMs given, then also runs when no frame has come by
// that time (a window that stays unexposed), without telling the benchmark.
class Watch : public QObject {
public:
    // catchUp waits for the window system to have handled the frame (it runs pending events).
    Watch(QWidget* window, std::function<void()> then, int atMostMs,
          std::function<void()> catchUp = [] { QGuiApplication::sync(); })
        : QObject(QCoreApplication::instance()), window_(window), then_(std::move(then)),
          catchUp_(std::move(catchUp))
    {
        QCoreApplication::instance()->installEventFilter(this);
        if (atMostMs >= 0)
            QTimer::singleShot(atMostMs, this, [this] { finish(false); });
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !receiver->isWidgetType() || !window_
            || static_cast<QWidget*>(receiver)->window() != window_)
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { finish(true); });
        return false;
    }

private:
    // Runs once: finished before the wait for the window system, which runs pending events (a
    // fallback due by then finds the watch finished).
    void finish(bool onScreen)
    {
        if (!then_)
            return;
        const std::function<void()> then = std::exchange(then_, nullptr);
        QCoreApplication::instance()->removeEventFilter(this);
        if (onScreen) {
            catchUp_();
            tellBenchmark();
        }
        deleteLater();
        then();
    }

    QPointer<QWidget> window_;
    std::function<void()> then_;
    std::function<void()> catchUp_;
};

// Calls then (from the event loop) once window's first frame is on the window system, or after
// atMostMs when that is not negative and the frame has not come by then.
// The watch is gone once then has run.
inline QPointer<QObject> whenOnScreen(QWidget* window, std::function<void()> then, int atMostMs = -1)
{
    return new Watch(window, then ? std::move(then) : [] {}, atMostMs);
}

}
