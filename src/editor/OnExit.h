// Runs f when the scope ends, unless disarmed: undoes a half-done change when an exception
// leaves the scope.
#pragma once

namespace editor {

template <typename F>
struct OnExit {
    F f;
    bool armed = true;
    ~OnExit()
    {
        if (armed)
            f();
    }
};

} // namespace editor
