#pragma once
// The slot of a window of which one at a time is open. The owner (the application or the window
// that opens it) keeps the slot; a window that has closed no longer counts and the next request
// builds a new one. W has isClosed().
#include <QPointer>

template <class W>
class OneWindow {
public:
    // The open window, or nullptr.
    W* find() const { return window_ && !window_->isClosed() ? window_.data() : nullptr; }
    // The open window, else the one make() builds.
    template <class Make>
    W* get(Make&& make)
    {
        if (!find())
            window_ = make();
        return window_.data();
    }

private:
    QPointer<W> window_;
};
