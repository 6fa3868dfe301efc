/*
 * Loads a library on first use and looks up its functions by name. symbol() and error() both go
 * through open(), so whichever comes first loads it, and a failed load is not tried again.
 */
#include "services/SharedLibrary.h"

#include <dlfcn.h>

void SharedLibrary::open()
{
    std::call_once(once_, [this] {
        handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = ::dlerror();
            error_ = why ? why : std::string(soname_) + ": cannot be opened";
        }
    });
}

void* SharedLibrary::symbol(const char* name)
{
    open();
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

// The constant result lets RACESHEET_FORWARD call this from a static initializer.
bool SharedLibrary::need(const char* name)
{
    const std::lock_guard<std::mutex> held(needLock_);
    needed_.push_back(name);
    return true;
}

std::string SharedLibrary::error()
{
    open();
    if (!handle_)
        return error_;
    const std::lock_guard<std::mutex> held(needLock_);
    for (const char* name : needed_)
        if (!::dlsym(handle_, name))
            return std::string("function ") + name + " is missing from " + soname_;
    return std::string();
}
