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
    Watch(QWidget* window, std::function<void()> then, int atMostMs)
        : QObject(QCoreApplication::instance()), window_(window), then_(std::move(then))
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
    void finish(bool onScreen)
    {
        if (!then_)
            return;
        QCoreApplication::instance()->removeEventFilter(this);
        if (onScreen) {
            QGuiApplication::sync();
            tellBenchmark();
        }
        const std::function<void()> then = std::move(then_);
        then_ = nullptr;
        deleteLater();
        then();
    }

    QPointer<QWidget> window_;
    std::function<void()> then_;
};

// Calls then (from the event loop) once window's first frame is on the window system, or after
// atMostMs when that is not negative and the frame has not come by then.
inline void whenOnScreen(QWidget* window, std::function<void()> then, int atMostMs = -1)
{
    new Watch(window, then ? std::move(then) : [] {}, atMostMs);
}

}
