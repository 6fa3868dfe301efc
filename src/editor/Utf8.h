// Small UTF-8 helpers over raw bytes: counting, stepping and validating code points.
#pragma once

#include <cstddef>
#include <cstdint>

namespace editor::utf8 {

inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes >= 0x80 in [p, p + n).
std::size_t countNonAscii(const char* p, std::size_t n);
// Code points in [p, p + n) of valid UTF-8 (bytes that are not continuation bytes).
std::size_t countChars(const char* p, std::size_t n);
// True when [p, p + n) is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValid(const char* p, std::size_t n);
// UTF-8 size of UTF-16 text and its units >= 0x80; false (nothing measured) when the text
// holds surrogates.
bool measureUtf16(const char16_t* p, std::size_t n, std::size_t& utf8Bytes, std::size_t& nonAsciiUnits);
// Length of the sequence that starts with lead byte c (1 for a stray byte).
inline int sequenceLength(unsigned char c)
{
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if ((c & 0xF8) == 0xF0)
        return 4;
    return 1;
}

} // namespace editor::utf8
