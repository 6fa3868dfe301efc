#pragma once
// A shared library opened on its first use instead of at program start, so the libraries it
// drags in stay out of the start-up and out of every symbol look-up until then. Opened once
// (RTLD_NOW | RTLD_LOCAL, by its soname, through the system's library search), from any thread.
// The functions the program forwards to it are noted at program start (RACESHEET_FORWARD), so
// that a library too old to have one of them is refused by name before any is called.
#include <mutex>
#include <string>
#include <vector>

class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname)
        : soname_(soname)
    {
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The library's symbol, or nullptr when the library or the symbol is missing.
    void* symbol(const char* name);
    // Notes a function the program calls (name: a literal); true.
    bool need(const char* name);
    // Why the library cannot be used (opening it if that was not tried yet): the system loader's
    // reason, or "function <name> is missing from <soname>" for the first noted function it
    // lacks; empty when it can.
    std::string error();

    // The symbol as a pointer of F's type (F: the declared function, e.g. decltype(&curl_easy_init)).
    template <typename F>
    F function(const char* name)
    {
        return reinterpret_cast<F>(symbol(name));
    }

private:
    void open();

    const char* soname_;
    std::once_flag once_;
    void* handle_ = nullptr; // set once by open()
    std::string error_;
    std::mutex needLock_;
    std::vector<const char*> needed_;
};

// Defines `ret name params`, calling the library's own name on first use: `fail` when the library
// or the symbol is missing. `lib` is a SharedLibrary& expression; the name is noted as needed.
#define RACESHEET_FORWARD(lib, ret, name, params, args, fail)                                             \
    [[maybe_unused]] static const bool racesheetNeeds_##name = (lib).need(#name);                         \
    ret name params                                                                                        \
    {                                                                                                      \
        static const auto real = (lib).function<decltype(&name)>(#name);                                  \
        return real ? real args : (fail);                                                                  \
    }
#define RACESHEET_FORWARD_VOID(lib, name, params, args)                                                    \
    [[maybe_unused]] static const bool racesheetNeeds_##name = (lib).need(#name);                         \
    void name params                                                                                       \
    {                                                                                                      \
        static const auto real = (lib).function<decltype(&name)>(#name);                                  \
        if (real)                                                                                          \
            real args;                                                                                     \
    }
