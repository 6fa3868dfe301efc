// Small UTF-8 helpers over raw bytes: counting, stepping and validating code points.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace editor::utf8 {

inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// True when [p, p + n) holds no byte >= 0x80.
bool isAscii(const char* p, std::size_t n);
// Bytes >= 0x80 in [p, p + n).
std::size_t countNonAscii(const char* p, std::size_t n);
// Code points in [p, p + n) of valid UTF-8 (bytes that are not continuation bytes).
std::size_t countChars(const char* p, std::size_t n);
// True when [p, p + n) is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValid(const char* p, std::size_t n);

// What the UTF-8 form of UTF-16 text takes.
struct Utf16Size {
    std::size_t bytes = 0;    // UTF-8 bytes
    std::size_t pairs = 0;    // surrogate pairs: characters = units - pairs
    bool unpaired = false;    // a surrogate without its partner (then the rest is not measured)
};
Utf16Size measureUtf16(const char16_t* p, std::size_t n);
// Writes the leading ASCII units of [p, p + n) to out as bytes; how many (it stops before
// the first unit >= 0x80).
std::size_t asciiFromUtf16(const char16_t* p, std::size_t n, char* out);
// Writes [p, p + n), which holds no unpaired surrogate, to out as UTF-8; the bytes written.
std::size_t encodeUtf16(const char16_t* p, std::size_t n, char* out);

// Set bits of x.
inline int bitCount(std::uint64_t x)
{
#if defined(__POPCNT__)
    return __builtin_popcountll(x);
#else
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
#endif
}

// Calls hit(i) for every i in [0, n) where p[i] is CR or LF, in order.
template <typename F>
void forEachLineEnd(const char* p, std::size_t n, F&& hit)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        while (m) {
            hit(i + static_cast<std::size_t>(__builtin_ctz(m)));
            m &= m - 1;
        }
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\n' || p[i] == '\r')
            hit(i);
    }
}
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
