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

std::string SharedLibrary::error()
{
    open();
    return error_;
}
