#pragma once
// A shared library opened on its first use instead of at program start, so the libraries it
// drags in stay out of the start-up and out of every symbol look-up until then. Opened once
// (RTLD_NOW | RTLD_LOCAL, by its soname, through the system's library search), from any thread.
#include <mutex>
#include <string>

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
    // Why the library cannot be opened (opening it if that was not tried yet); empty when open.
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
};

// Defines `ret name params`, calling the library's own name on first use: `fail` when the library
// or the symbol is missing. `lib` is a SharedLibrary& expression.
#define RACESHEET_FORWARD(lib, ret, name, params, args, fail)                                             \
    ret name params                                                                                        \
    {                                                                                                      \
        static const auto real = (lib).function<decltype(&name)>(#name);                                  \
        return real ? real args : (fail);                                                                  \
    }
#define RACESHEET_FORWARD_VOID(lib, name, params, args)                                                    \
    void name params                                                                                       \
    {                                                                                                      \
        static const auto real = (lib).function<decltype(&name)>(#name);                                  \
        if (real)                                                                                          \
            real args;                                                                                     \
    }
