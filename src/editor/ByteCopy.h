#pragma once
// memcpy/memmove that accept an empty range: an empty buffer may have no storage at all, and the
// C functions must not be given a null pointer even for zero bytes.
#include <cstddef>
#include <cstring>

namespace editor {

inline void copyBytes(void* to, const void* from, std::size_t n)
{
    if (n)
        std::memcpy(to, from, n);
}

inline void moveBytes(void* to, const void* from, std::size_t n)
{
    if (n)
        std::memmove(to, from, n);
}

} // namespace editor
